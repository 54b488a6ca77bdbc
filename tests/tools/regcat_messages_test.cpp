#include <gtest/gtest.h>

#include <unistd.h>

#include "tools/regcat_fixture.hpp"

namespace trelkova::testing {
namespace {

constexpr std::string_view kFixedHeader = "name,output_voltage,max_current,max_input_voltage,min_input_voltage\n";

// What regcat prints is safe on a terminal: no byte of the input reaches it raw.
TEST(RegcatMessages, ControlBytesAndInvalidUtf8AreShownEscaped) {
  const std::pair<std::string, std::string> cases[] = {
      {std::string(kFixedHeader) + "7805,5,\x1B[2J\x1B]0;title\x07,35,7\n",
       ":2: field max_current: \"\\x1B[2J\\x1B]0;title\\x07\" is not a number"},
      {std::string(kFixedHeader) + "7805,5,1\xFF\xFE,35,7\n", ":2: field max_current: \"1\\xFF\\xFE\" is not a number"},
      // C1 controls in UTF-8 (CSI, OSC) act on terminals as their 7-bit forms do.
      {std::string(kFixedHeader) + "7805,5,\xC2\x9B"
                                   "2J\xC2\x9D,35,7\n",
       ":2: field max_current: \"\\xC2\\x9B2J\\xC2\\x9D\" is not a number"},
      {"name,output_voltage,max_current,max_input_voltage,min_input_voltage,\x1B[31mred\n",
       ":1: field \\x1B[31mred: unknown column"},
      // Well-formed UTF-8 stays as it is.
      {std::string(kFixedHeader) + "7805,5,1,35,7°\n", ":2: field min_input_voltage: \"7°\" is not a whole number"},
  };
  for (const auto& [csv, message] : cases) {
    SCOPED_TRACE(message);
    ScratchFolder folder;
    writeFile(folder / "in.csv", csv);
    const RegcatResult result = runInProcess({"build", "fixed", folder / "in.csv", folder / "OUT.DAT"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "regcat: " + (folder / "in.csv") + message + "\n");
  }
}

TEST(RegcatMessages, FileNamesAndNotesAreEscapedToo) {
  ScratchFolder folder;
  const std::string dataFile = folder / "a\x1B]0;x\x07.DAT";
  writeFile(dataFile, readFile(bundledDataFile("VARICREG.DAT")).substr(0, 28));
  const RegcatResult dumped = runExecutable({"dump", "--kind", "adjustable", dataFile});
  EXPECT_EQ(dumped.status, 0);
  EXPECT_EQ(dumped.err, "regcat: note: " + (folder / "a\\x1B]0;x\\x07.DAT") +
                            " holds 1 record; the program shows pages 2 to 5 as zeros\n");
  const RegcatResult missing = runExecutable({"build", "fixed", folder / "in\x9B\x1B.csv", folder / "OUT.DAT"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "regcat: cannot read " + (folder / "in\\x9B\\x1B.csv") + ": No such file or directory\n");
  const RegcatResult command = runExecutable({"\x1B[2J"});
  EXPECT_EQ(command.status, 2);
  EXPECT_EQ(command.err, "regcat: unknown command \\x1B[2J\nTry 'regcat --help'.\n");
}

std::string utf16(std::string_view text, bool bigEndian) {
  std::string wide;
  for (const char c : text) wide += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  return wide;
}

std::string utf32(std::string_view text) {
  std::string wide;
  for (const char c : text) wide += std::string{c, '\0', '\0', '\0'};
  return wide;
}

TEST(RegcatMessages, WideTextIsRefusedAsSuch) {
  const std::string csv = std::string(kFixedHeader) + "7805,5,1.5,35,7\n";
  const std::pair<std::string, std::string> cases[] = {
      {"\xFF\xFE" + utf16(csv, false), "UTF-16 (little-endian)"},
      {"\xFE\xFF" + utf16(csv, true), "UTF-16 (big-endian)"},
      {utf16(csv, false), "UTF-16 (little-endian)"},  // no byte order mark: told by the zero bytes
      {utf16(csv, true), "UTF-16 (big-endian)"},
      {std::string("\xFF\xFE\0\0", 4) + utf32(csv), "UTF-32 (little-endian)"},
      {utf32(csv), "UTF-32 (little-endian)"},
  };
  for (const auto& [bytes, encoding] : cases) {
    SCOPED_TRACE(encoding);
    ScratchFolder folder;
    writeFile(folder / "in.csv", bytes);
    const RegcatResult result = runInProcess({"build", "fixed", folder / "in.csv", folder / "OUT.DAT"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "regcat: " + (folder / "in.csv") + ": the text is " + encoding +
                              "; regcat reads UTF-8 (save it as UTF-8)\n");
  }
  // A stray zero byte is the field's own fault.
  ScratchFolder folder;
  writeFile(folder / "in.csv",
            std::string(kFixedHeader) + "7805,5,1.5,35,7\n7806,6,1.5,35," + std::string(1, '\0') + "\n");
  const RegcatResult stray = runInProcess({"build", "fixed", folder / "in.csv", folder / "OUT.DAT"});
  EXPECT_EQ(stray.err,
            "regcat: " + (folder / "in.csv") + ":3: field min_input_voltage: \"\\x00\" is not a whole number\n");
}

// A source that is a link to nothing is a mistake to tell: the data file
// beside it has no datasheet figures, and using it quietly would hide that.
TEST(RegcatMessages, ADanglingSourceLinkIsToldNotPassedOver) {
  ScratchFolder folder;
  ASSERT_EQ(::symlink("gone.csv", (folder / "fixed.csv").c_str()), 0);
  writeFile(folder / "FXDICREG.DAT", readFile(bundledDataFile("FXDICREG.DAT")));
  const RegcatResult result = runInProcess(
      {"find", "--volts", "5", "--amps", "0.5", "--input", "12", "--kind", "fixed", "--data", folder.path().string()});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "regcat: " + (folder / "fixed.csv") + ": a symbolic link to gone.csv, which is not there\n");
}

}  // namespace
}  // namespace trelkova::testing
