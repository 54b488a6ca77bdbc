#include "files/program_state.hpp"

#include <gtest/gtest.h>

#include "files/files_test_support.hpp"
#include "host/posix_host_files.hpp"
#include "runtime/call_place.hpp"

namespace trelkova {
namespace {

using testing::countingBytes;
using testing::DriveFolders;
using testing::raisedError;

constexpr TextView kFixedCatalogue = "C:\\TRELKOVA\\FXDICREG.DAT";

class ProgramStateTest : public ::testing::Test {
 protected:
  ProgramStateTest() {
    folders.write("drive_c/TRELKOVA/FXDICREG.DAT", countingBytes(500));
    variables.titleReply = "any reply";
    variables.selectionText = "1";
    variables.selectionValue = 1;
  }

  DriveFolders folders;
  PosixHostFiles host{folders.root().string()};
  FileTable files{host};
  ProgramVariables variables;
};

TEST_F(ProgramStateTest, EmptiesTheVariablesWithNoFileOpen) {
  resetProgramState(files, variables);
  EXPECT_EQ(variables.titleReply, "");
  EXPECT_EQ(variables.selectionText, "");
  EXPECT_EQ(variables.selectionValue, 0);
}

TEST_F(ProgramStateTest, FreesNumberOneForTheNextOpen) {
  files.openRecordFile(kFixedCatalogue, 1, 20, kRecordAccessMode);
  files.openRecordFile(kFixedCatalogue, 200, 20, kRecordAccessMode);
  resetProgramState(files, variables);
  EXPECT_FALSE(files.isBound(1));
  EXPECT_FALSE(files.isBound(200));
  files.openRecordFile(kFixedCatalogue, 1, 20, kRecordAccessMode);
  EXPECT_TRUE(files.isBound(1));
}

TEST_F(ProgramStateTest, IsRefusedAwayFromTheTopLevel) {
  files.openRecordFile(kFixedCatalogue, 1, 20, kRecordAccessMode);
  {
    ScreenCall call(CallPlace{0x0002, 0x0026});
    EXPECT_EQ(raisedError([&] { resetProgramState(files, variables); }), errIllegalFunctionCall);
  }
  // Nothing was reset.
  EXPECT_TRUE(files.isBound(1));
  EXPECT_EQ(variables.selectionText, "1");
  // Back at the top level it works again.
  resetProgramState(files, variables);
  EXPECT_FALSE(files.isBound(1));
}

}  // namespace
}  // namespace trelkova
