#include "files/file_name.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/files_test_support.hpp"
#include "host/posix_host_files.hpp"

namespace trelkova {
namespace {

using testing::DriveFolders;
using testing::raisedError;

struct NameCase {
  std::string name;
  std::string resolved;  // empty when the name fails
  int error = 0;
};

// "C:" and then components "\A" up to the given resolved length (at least 5).
std::string nameOfLength(std::size_t length) {
  std::string name = "C:";
  while (length - name.size() > 3) name += "\\A";
  name += length - name.size() == 2 ? "\\B" : "\\BC";
  return name;
}

std::string repeated(const std::string& part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += part;
  return text;
}

class FileNameTest : public ::testing::Test {
 protected:
  FileNameTest() { std::filesystem::create_directory(folders.root() / "drive_d"); }

  DriveFolders folders;  // drives C: and D:
  PosixHostFiles host{folders.root().string()};
};

TEST_F(FileNameTest, NamesResolveToTheirFullUpperCaseForm) {
  const NameCase cases[] = {
      // The program's own names are already resolved.
      {"C:\\TRELKOVA\\FXDICREG.DAT", "C:\\TRELKOVA\\FXDICREG.DAT"},
      {"C:\\TRELKOVA\\VARICREG.DAT", "C:\\TRELKOVA\\VARICREG.DAT"},
      // Letters a-z in upper case, "/" as a separator.
      {"c:\\trelkova\\fxdicreg.dat", "C:\\TRELKOVA\\FXDICREG.DAT"},
      {"C:/Trelkova/FxDicReg.Dat", "C:\\TRELKOVA\\FXDICREG.DAT"},
      {"d:\\data.bin", "D:\\DATA.BIN"},
      // The current drive C: and its current directory, the root.
      {"FXDICREG.DAT", "C:\\FXDICREG.DAT"},
      {"TRELKOVA\\X.DAT", "C:\\TRELKOVA\\X.DAT"},
      {"\\TRELKOVA\\X.DAT", "C:\\TRELKOVA\\X.DAT"},
      {"C:TRELKOVA\\X", "C:\\TRELKOVA\\X"},
      {"D:X", "D:\\X"},
      // "." and "..".
      {".\\TRELKOVA\\.\\X", "C:\\TRELKOVA\\X"},
      {"C:\\TRELKOVA\\..\\X", "C:\\X"},
      {"C:\\A\\B\\..\\..\\TRELKOVA\\X", "C:\\TRELKOVA\\X"},
      {"C:\\TRELKOVA\\.", "C:\\TRELKOVA"},
      {"C:\\..\\X", "", errBadFileName},
      {"..\\X", "", errBadFileName},
      {"C:\\TRELKOVA\\..\\..\\drive_d\\X", "", errBadFileName},
      {"C:\\TRELKOVA\\..", "", errBadFileName},
      // 8 characters of base name, then a full stop and 3 of extension.
      {"ABCDEFGH.TXT", "C:\\ABCDEFGH.TXT"},
      {"ABCDEFGHI", "C:\\ABCDEFGH.I"},
      {"ABCDEFGHIJ", "C:\\ABCDEFGH.IJ"},
      {"ABCDEFGHIJKLMN", "C:\\ABCDEFGH.IJK"},
      {"ABCDEFGH.TEXT", "C:\\ABCDEFGH.TEX"},
      {"A.TEXTFILE", "C:\\A.TEX"},
      {"LONGFOLDERNAME\\X", "C:\\LONGFOLD.ERN\\X"},
      {"NAME.", "C:\\NAME"},
      // Misplaced full stops.
      {"ABCDEFGHIJ.TXT", "", errBadFileName},
      {"A.B.C", "", errBadFileName},
      {".PROFILE", "", errBadFileName},
      {"...", "", errBadFileName},
      {"ABCDEFGHI.", "", errBadFileName},
      // Blanks and codes above 127 are ordinary characters; only a-z change.
      {"MY FILE.TXT", "C:\\MY FILE.TXT"},
      {"caf\x82.dat", "C:\\CAF\x82.DAT"},
      // Forbidden characters and wildcards, anywhere.
      {"A\"B", "", errBadFileName},
      {"A+B", "", errBadFileName},
      {"A,B", "", errBadFileName},
      {"AB:C", "", errBadFileName},
      {"A;B", "", errBadFileName},
      {"A<B", "", errBadFileName},
      {"A=B", "", errBadFileName},
      {"A>B", "", errBadFileName},
      {"A[B", "", errBadFileName},
      {"A]B", "", errBadFileName},
      {"A|B", "", errBadFileName},
      {"*.DAT", "", errBadFileName},
      {"FXDICREG.DA?", "", errBadFileName},
      {"C:\\TREL*\\X", "", errBadFileName},
      {"ABC.TXT*", "", errBadFileName},
      {"A\tB", "", errBadFileName},
      // clang-format off
      {"A\x01" "B", "", errBadFileName},
      {"A\x1F" "B", "", errBadFileName},
      // clang-format on
      {std::string("A\0B", 3), "", errBadFileName},
      {"1:X", "", errBadFileName},
      {":X", "", errBadFileName},
      // No file name: only a drive, a folder, or an empty component.
      {"C:", "", errBadFileName},
      {"C:\\", "", errBadFileName},
      {"C:\\TRELKOVA\\", "", errBadFileName},
      {"C:\\\\X", "", errBadFileName},
      // Drives without a folder do not exist; that is found first.
      {"Q:\\X", "", errDeviceUnavailable},
      {"q:x", "", errDeviceUnavailable},
      {"A:B", "", errDeviceUnavailable},
      {"Q:\\A*B", "", errDeviceUnavailable},
      // At most 129 characters, counted on the resolved name.
      {nameOfLength(129), nameOfLength(129)},
      {nameOfLength(130), "", errBadFileName},
      {"c" + nameOfLength(130).substr(1), "", errBadFileName},
      {repeated("A\\..\\", 100) + "X", "C:\\X"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResolvedName resolved;
    EXPECT_EQ(raisedError([&] { resolved = resolveFileName(c.name, host); }), c.error);
    if (c.error == 0) {
      EXPECT_EQ(resolved.path, c.resolved);
      EXPECT_LE(resolved.path.size(), kMaxPathLength);
    }
  }
}

TEST_F(FileNameTest, ComponentsAreKeptApartForTheHost) {
  const ResolvedName program = resolveFileName("C:\\TRELKOVA\\FXDICREG.DAT", host);
  EXPECT_EQ(program.drive, 'C');
  EXPECT_EQ(program.folders, std::vector<Text>{"TRELKOVA"});
  EXPECT_EQ(program.fileName, "FXDICREG.DAT");

  const ResolvedName nested = resolveFileName("d:a\\b.c\\..\\d\\e.f", host);
  EXPECT_EQ(nested.drive, 'D');
  EXPECT_EQ(nested.folders, (std::vector<Text>{"A", "D"}));
  EXPECT_EQ(nested.fileName, "E.F");

  const ResolvedName atRoot = resolveFileName("X", host);
  EXPECT_TRUE(atRoot.folders.empty());
  EXPECT_EQ(atRoot.fileName, "X");
}

TEST_F(FileNameTest, ADriveIsAFolderOfTheDataRoot) {
  // A file named like a drive folder is no drive.
  folders.write("drive_e", "");
  EXPECT_EQ(raisedError([&] { resolveFileName("E:\\X", host); }), errDeviceUnavailable);
  // A host without a data root has no drives at all.
  PosixHostFiles nowhere{""};
  EXPECT_EQ(raisedError([&] { resolveFileName("C:\\TRELKOVA\\FXDICREG.DAT", nowhere); }), errDeviceUnavailable);
}

}  // namespace
}  // namespace trelkova
