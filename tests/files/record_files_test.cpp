#include "files/record_files.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "files/files_test_support.hpp"
#include "host/posix_host_files.hpp"

namespace trelkova {
namespace {

using testing::countingBytes;
using testing::DriveFolders;
using testing::raisedError;

constexpr TextView kFixedCatalogue = "C:\\TRELKOVA\\FXDICREG.DAT";
constexpr TextView kAdjustableCatalogue = "C:\\TRELKOVA\\VARICREG.DAT";

using Record = std::array<std::uint8_t, 20>;

class RecordFilesTest : public ::testing::Test {
 protected:
  // Record n of a file given by countingBytes, as far as the file reaches.
  Record read(std::int32_t recordNumber, int length = 17) {
    Record record;
    record.fill(0xAA);
    files.readRecord(1, recordNumber, std::span(record).first(static_cast<std::size_t>(length)));
    return record;
  }

  DriveFolders folders;
  PosixHostFiles host{folders.root().string()};
  FileTable files{host};
};

TEST_F(RecordFilesTest, ReadsTheFirstBytesOfEachSlot) {
  const std::string data = countingBytes(500);
  folders.write("drive_c/TRELKOVA/FXDICREG.DAT", data);
  files.openRecordFile(kFixedCatalogue, 1, 20, kRecordAccessMode);

  const RecordFile* file = files.boundFile(1);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->fileNumber, 1);
  EXPECT_EQ(file->path, kFixedCatalogue);
  EXPECT_EQ(file->recordLength, 20);
  EXPECT_EQ(file->access, HostAccess::readWrite);

  for (const std::int32_t n : {1, 2, 25, 3, 1}) {
    SCOPED_TRACE(n);
    const Record record = read(n);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(record[i], ((n - 1) * 20 + i) & 0xFF);
    // Only the 17 bytes asked for are written, never the rest of the slot.
    for (int i = 17; i < 20; ++i) EXPECT_EQ(record[i], 0xAA);
  }
  files.closeAllFiles();
  EXPECT_EQ(folders.read("drive_c/TRELKOVA/FXDICREG.DAT"), data);
}

TEST_F(RecordFilesTest, ASlotBeyondTheEndArrivesAsZeroBytes) {
  // The file ends 10 bytes into slot 3.
  const std::string data = countingBytes(50);
  folders.write("drive_c/TRELKOVA/FXDICREG.DAT", data);
  files.openRecordFile(kFixedCatalogue, 1, 20, kRecordAccessMode);

  const Record third = read(3);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(third[i], 40 + i);
  for (int i = 10; i < 17; ++i) EXPECT_EQ(third[i], 0);
  for (const std::int32_t n : {4, 25, 1000}) {
    const Record record = read(n);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(record[i], 0) << "record " << n;
  }
  // The last slot that still has a 32-bit offset.
  const std::int32_t lastSlot = std::numeric_limits<std::uint32_t>::max() / 20 + 1;
  EXPECT_EQ(read(lastSlot)[0], 0);

  files.closeAllFiles();
  EXPECT_EQ(folders.read("drive_c/TRELKOVA/FXDICREG.DAT"), data);
}

TEST_F(RecordFilesTest, AMissingFileIsCreatedEmptyAndStays) {
  std::filesystem::create_directories(folders.driveC() / "TRELKOVA");
  files.openRecordFile(kFixedCatalogue, 1, 20, kRecordAccessMode);
  EXPECT_EQ(files.boundFile(1)->access, HostAccess::readWrite);
  for (const std::int32_t n : {1, 2, 25}) {
    const Record record = read(n);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(record[i], 0);
  }
  files.closeAllFiles();

  const std::filesystem::path created = folders.driveC() / "TRELKOVA" / "FXDICREG.DAT";
  ASSERT_TRUE(std::filesystem::is_regular_file(created));
  EXPECT_EQ(std::filesystem::file_size(created), 0u);
  // Normal permissions: what the user's umask leaves of read-write for all.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat status {};
  ASSERT_EQ(::stat(created.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);

  // Opened again, it is the same file, not a new one.
  files.openRecordFile("c:\\trelkova\\fxdicreg.dat", 1, 20, kRecordAccessMode);
  files.closeAllFiles();
  EXPECT_EQ(folders.contents(),
            (std::set<std::string>{"drive_c", "drive_c/TRELKOVA", "drive_c/TRELKOVA/FXDICREG.DAT"}));
}

TEST_F(RecordFilesTest, AMissingFolderIsPathNotFoundAndNothingIsCreated) {
  EXPECT_EQ(raisedError([&] { files.openRecordFile(kFixedCatalogue, 1, 20, kRecordAccessMode); }), errPathNotFound);
  EXPECT_FALSE(files.isBound(1));
  // A file where the folder should be does not make a folder either.
  folders.write("drive_c/OTHER", "x");
  EXPECT_EQ(raisedError([&] { files.openRecordFile("C:\\OTHER\\X.DAT", 1, 20, kRecordAccessMode); }), errPathNotFound);
  EXPECT_EQ(folders.contents(), (std::set<std::string>{"drive_c", "drive_c/OTHER"}));
}

TEST_F(RecordFilesTest, NamesOnTheHostMatchWithoutRegardToCase) {
  const std::string fixed = countingBytes(500);
  const std::string adjustable = countingBytes(140);
  folders.write("drive_c/trelkova/fxdicreg.dat", fixed);
  folders.write("drive_c/trelkova/VariCReg.Dat", adjustable);

  files.openRecordFile(kFixedCatalogue, 1, 20, kRecordAccessMode);
  EXPECT_EQ(read(2)[0], 20);
  files.closeAllFiles();
  files.openRecordFile(kAdjustableCatalogue, 1, 28, kRecordAccessMode);
  EXPECT_EQ(read(2)[0], 28);
  files.closeAllFiles();

  // Nothing new was made beside them.
  EXPECT_EQ(folders.contents(), (std::set<std::string>{"drive_c", "drive_c/trelkova", "drive_c/trelkova/VariCReg.Dat",
                                                       "drive_c/trelkova/fxdicreg.dat"}));
  EXPECT_EQ(folders.read("drive_c/trelkova/fxdicreg.dat"), fixed);
  EXPECT_EQ(folders.read("drive_c/trelkova/VariCReg.Dat"), adjustable);
}

TEST_F(RecordFilesTest, AnExactMatchComesFirst) {
  folders.write("drive_c/TRELKOVA/fxdicreg.dat", "lower");
  folders.write("drive_c/TRELKOVA/FXDICREG.DAT", "UPPER");
  files.openRecordFile(kFixedCatalogue, 1, 5, kRecordAccessMode);
  std::array<std::uint8_t, 5> bytes{};
  files.readRecord(1, 1, bytes);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "UPPER");
}

TEST_F(RecordFilesTest, NoLinkLeadsOutsideTheDrive) {
  folders.write("outside/SECRET.DAT", "secret");
  std::filesystem::create_directories(folders.driveC() / "TRELKOVA");
  std::filesystem::create_symlink(folders.root() / "outside/SECRET.DAT",
                                  folders.driveC() / "TRELKOVA" / "FXDICREG.DAT");
  std::filesystem::create_directory_symlink(folders.root() / "outside", folders.driveC() / "LINK");
  std::filesystem::create_directory_symlink(folders.root() / "outside", folders.driveC() / "link2");

  // A link is no file, and no folder either.
  const std::pair<TextView, int> cases[] = {
      {kFixedCatalogue, errPathFileAccessError},
      {"C:\\LINK\\SECRET.DAT", errPathNotFound},
      {"C:\\LINK\\NEW.DAT", errPathNotFound},
      {"C:\\LINK2\\NEW.DAT", errPathNotFound},
  };
  for (const auto& [name, error] : cases) {
    SCOPED_TRACE(name);
    // Copied into the lambda: clang 14 cannot capture a structured binding.
    EXPECT_EQ(raisedError([&, name = name] { files.openRecordFile(name, 1, 20, kRecordAccessMode); }), error);
    EXPECT_FALSE(files.isBound(1));
  }
  EXPECT_EQ(folders.read("outside/SECRET.DAT"), "secret");
  EXPECT_FALSE(std::filesystem::exists(folders.root() / "outside/NEW.DAT"));
}

// One entry of a layout below the data root: a file with its bytes, a
// folder, a symbolic link with its target, a FIFO or a socket.
struct LayoutEntry {
  enum Kind : std::uint8_t { file, folder, link, fifo, socket };
  std::string path;
  Kind kind;
  std::string content;
};

void build(const DriveFolders& folders, const std::vector<LayoutEntry>& layout) {
  for (const LayoutEntry& entry : layout) {
    const std::filesystem::path path = folders.root() / entry.path;
    std::filesystem::create_directories(path.parent_path());
    switch (entry.kind) {
      case LayoutEntry::file:
        folders.write(entry.path, entry.content);
        break;
      case LayoutEntry::folder:
        std::filesystem::create_directories(path);
        break;
      case LayoutEntry::link:
        std::filesystem::create_symlink(entry.content, path);
        break;
      case LayoutEntry::fifo:
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        break;
      case LayoutEntry::socket: {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ASSERT_LT(path.string().size(), sizeof address.sun_path);
        std::copy_n(path.c_str(), path.string().size(), address.sun_path);
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
        break;
      }
    }
  }
}

// Every path below a folder, links not followed (a loop is listed as a link).
void listTree(const std::filesystem::path& root, const std::filesystem::path& folder, std::set<std::string>& paths) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    paths.insert(entry.path().lexically_relative(root).string());
    if (entry.symlink_status().type() == std::filesystem::file_type::directory) listTree(root, entry.path(), paths);
  }
}

std::set<std::string> treeOf(const DriveFolders& folders) {
  std::set<std::string> paths;
  listTree(folders.root(), folders.root(), paths);
  return paths;
}

// A chain of links L0 -> L1 -> ... -> L<count-1> -> FIXED.DAT in TRELKOVA,
// FXDICREG.DAT the first of them.
std::vector<LayoutEntry> linkChain(int count) {
  std::vector<LayoutEntry> layout{{"drive_c/TRELKOVA/FIXED.DAT", LayoutEntry::file, "FIXED DATA"}};
  for (int i = 0; i < count; ++i) {
    const std::string name = i == 0 ? "FXDICREG.DAT" : "L" + std::to_string(i);
    const std::string target = i + 1 == count ? "FIXED.DAT" : "L" + std::to_string(i + 1);
    layout.push_back({"drive_c/TRELKOVA/" + name, LayoutEntry::link, target});
  }
  return layout;
}

TEST(RecordFileLinksTest, LinksAreFollowedWhileTheyStayInsideTheDrive) {
  using E = LayoutEntry;
  const E secret{"outside/SECRET.DAT", E::file, "SECRET DATA"};
  struct Case {
    const char* layoutName;
    std::vector<LayoutEntry> layout;
    int error;               // 0: the open succeeds
    std::string firstBytes;  // what record 1 then starts with
  };
  const Case cases[] = {
      {"file -> file beside it",
       {{"drive_c/TRELKOVA/FIXED.DAT", E::file, "FIXED DATA"}, {"drive_c/TRELKOVA/FXDICREG.DAT", E::link, "FIXED.DAT"}},
       0,
       "FIXED DATA"},
      {"folder -> folder beside it",
       {{"drive_c/CATALOG/FXDICREG.DAT", E::file, "CATALOGUE"}, {"drive_c/TRELKOVA", E::link, "CATALOG"}},
       0,
       "CATALOGUE"},
      {"file -> ../ another folder",
       {{"drive_c/SHARED/FIXED.DAT", E::file, "SHARED"},
        {"drive_c/TRELKOVA/FXDICREG.DAT", E::link, "../SHARED/FIXED.DAT"}},
       0,
       "SHARED"},
      {"../ from the folder the link is in, not the one it was reached by",
       {{"drive_c/A/CATALOG/FXDICREG.DAT", E::link, "../COMMON/F.DAT"},
        {"drive_c/A/COMMON/F.DAT", E::file, "COMMON"},
        {"drive_c/TRELKOVA", E::link, "A/CATALOG"}},
       0,
       "COMMON"},
      {"./ and a trailing slash",
       {{"drive_c/CATALOG/FXDICREG.DAT", E::file, "CATALOGUE"}, {"drive_c/TRELKOVA", E::link, "./CATALOG/"}},
       0,
       "CATALOGUE"},
      {"a target in other letter case",
       {{"drive_c/TRELKOVA/FIXED.DAT", E::file, "FIXED DATA"}, {"drive_c/TRELKOVA/FXDICREG.DAT", E::link, "fixed.dat"}},
       0,
       "FIXED DATA"},
      {"a chain of 40 links", linkChain(40), 0, "FIXED DATA"},
      {"a chain of 41 links", linkChain(41), errPathFileAccessError, ""},
      {"file -> out of the drive",
       {secret, {"drive_c/TRELKOVA/FXDICREG.DAT", E::link, "../../outside/SECRET.DAT"}},
       errPathFileAccessError,
       ""},
      {"file -> out of the drive and back in",
       {{"drive_c/TRELKOVA/FIXED.DAT", E::file, "FIXED DATA"},
        {"drive_c/TRELKOVA/FXDICREG.DAT", E::link, "../../drive_c/TRELKOVA/FIXED.DAT"}},
       errPathFileAccessError,
       ""},
      {"file -> an absolute path",
       {secret, {"drive_c/TRELKOVA/FXDICREG.DAT", E::link, "/etc/hostname"}},
       errPathFileAccessError,
       ""},
      // Absolute, though the same names read from the link's folder are a file
      // and a folder of the drive.
      {"file -> an absolute path that reads as one in the drive",
       {{"drive_c/TRELKOVA/FIXED.DAT", E::file, "FIXED DATA"},
        {"drive_c/TRELKOVA/FXDICREG.DAT", E::link, "/FIXED.DAT"}},
       errPathFileAccessError,
       ""},
      {"folder -> an absolute path that reads as one in the drive",
       {{"drive_c/CATALOG/FXDICREG.DAT", E::file, "CATALOGUE"}, {"drive_c/TRELKOVA", E::link, "/CATALOG"}},
       errPathNotFound,
       ""},
      {"file -> nothing", {{"drive_c/TRELKOVA/FXDICREG.DAT", E::link, "MISSING.DAT"}}, errPathFileAccessError, ""},
      {"file -> itself", {{"drive_c/TRELKOVA/FXDICREG.DAT", E::link, "FXDICREG.DAT"}}, errPathFileAccessError, ""},
      {"file -> another link -> the first",
       {{"drive_c/TRELKOVA/FXDICREG.DAT", E::link, "OTHER.DAT"},
        {"drive_c/TRELKOVA/OTHER.DAT", E::link, "FXDICREG.DAT"}},
       errPathFileAccessError,
       ""},
      {"file -> a folder",
       {{"drive_c/TRELKOVA/SUB", E::folder, ""}, {"drive_c/TRELKOVA/FXDICREG.DAT", E::link, "SUB"}},
       errPathFileAccessError,
       ""},
      {"file -> a FIFO",
       {{"drive_c/TRELKOVA/PIPE", E::fifo, ""}, {"drive_c/TRELKOVA/FXDICREG.DAT", E::link, "PIPE"}},
       errPathFileAccessError,
       ""},
      {"a FIFO", {{"drive_c/TRELKOVA/FXDICREG.DAT", E::fifo, ""}}, errPathFileAccessError, ""},
      {"a socket", {{"drive_c/TRELKOVA/FXDICREG.DAT", E::socket, ""}}, errPathFileAccessError, ""},
      {"folder -> out of the drive", {secret, {"drive_c/TRELKOVA", E::link, "../../outside"}}, errPathNotFound, ""},
      {"folder -> nothing", {{"drive_c/TRELKOVA", E::link, "NOWHERE"}}, errPathNotFound, ""},
      {"folder -> a file",
       {{"drive_c/FILE.DAT", E::file, "FILE"}, {"drive_c/TRELKOVA", E::link, "FILE.DAT"}},
       errPathNotFound,
       ""},
      {"folder -> the drive's parent", {{"drive_c/TRELKOVA", E::link, ".."}}, errPathNotFound, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layoutName);
    DriveFolders folders;
    build(folders, c.layout);
    const std::set<std::string> before = treeOf(folders);
    PosixHostFiles host{folders.root().string()};
    FileTable files{host};
    EXPECT_EQ(raisedError([&] { files.openRecordFile(kFixedCatalogue, 1, 20, kRecordAccessMode); }), c.error);
    EXPECT_EQ(files.isBound(1), c.error == 0);
    if (files.isBound(1)) {
      Record record{};
      files.readRecord(1, 1, std::span(record).first<17>());
      EXPECT_EQ(std::string(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(c.firstBytes.size())),
                c.firstBytes);
    }
    files.closeAllFiles();
    EXPECT_EQ(treeOf(folders), before) << "nothing is created";
    if (std::filesystem::exists(folders.root() / "outside/SECRET.DAT")) {
      EXPECT_EQ(folders.read("outside/SECRET.DAT"), "SECRET DATA");
    }
  }
}

TEST_F(RecordFilesTest, AFolderIsNoRecordFile) {
  std::filesystem::create_directories(folders.driveC() / "TRELKOVA");
  EXPECT_EQ(raisedError([&] { files.openRecordFile("C:\\TRELKOVA", 1, 20, kRecordAccessMode); }),
            errPathFileAccessError);
}

TEST_F(RecordFilesTest, OpenChecksComeInTheirOrder) {
  folders.write("drive_c/TRELKOVA/FXDICREG.DAT", countingBytes(500));
  folders.write("drive_c/TRELKOVA/OTHER.DAT", countingBytes(10));
  files.openRecordFile("C:\\TRELKOVA\\OTHER.DAT", 2, 20, kRecordAccessMode);

  struct OpenCase {
    std::string name;
    int fileNumber;
    int recordLength;
    int mode;
    int error;
  };
  const OpenCase cases[] = {
      {std::string(kFixedCatalogue), -1, 20, 4, errBadFileNameOrNumber},
      {std::string(kFixedCatalogue), 256, 20, 4, errBadFileNameOrNumber},
      {"C:\\A*", 256, 0, 4, errBadFileNameOrNumber},
      {"", 1, 20, 4, errBadFileNameOrNumber},
      {"", 0, 0, 4, errBadFileNameOrNumber},
      // The name is resolved before number 0 is refused, then the number is.
      {"C:\\A*", 0, 20, 4, errBadFileName},
      {"Q:\\X", 0, 20, 4, errDeviceUnavailable},
      {std::string(kFixedCatalogue), 0, 20, 4, errBadFileNameOrNumber},
      {"C:\\A*", 2, 20, 4, errBadFileName},
      {std::string(kFixedCatalogue), 2, 20, 4, errFileAlreadyOpen},
      {std::string(kFixedCatalogue), 2, 0, 4, errFileAlreadyOpen},
      {std::string(kFixedCatalogue), 1, 0, 4, errIllegalFunctionCall},
      {std::string(kFixedCatalogue), 1, -5, 4, errIllegalFunctionCall},
      {std::string(kFixedCatalogue), 1, 32768, 4, errIllegalFunctionCall},
      {std::string(kFixedCatalogue), 1, 20, 2, errIllegalFunctionCall},
      // The record length is checked before the host is asked.
      {"C:\\NOWHERE\\X.DAT", 1, 0, 4, errIllegalFunctionCall},
      {"C:\\NOWHERE\\X.DAT", 1, 20, 4, errPathNotFound},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.name + " #" + std::to_string(c.fileNumber) + " len " + std::to_string(c.recordLength));
    EXPECT_EQ(raisedError([&] { files.openRecordFile(c.name, c.fileNumber, c.recordLength, c.mode); }), c.error);
    EXPECT_FALSE(files.isBound(1));
  }
  // Number 2 kept its file; no failed open made one.
  EXPECT_EQ(files.boundFile(2)->path, "C:\\TRELKOVA\\OTHER.DAT");
  EXPECT_EQ(folders.contents(), (std::set<std::string>{"drive_c", "drive_c/TRELKOVA", "drive_c/TRELKOVA/FXDICREG.DAT",
                                                       "drive_c/TRELKOVA/OTHER.DAT"}));
}

TEST_F(RecordFilesTest, RecordLengthsGivenAndNot) {
  folders.write("drive_c/TRELKOVA/FXDICREG.DAT", countingBytes(500));
  files.openRecordFile(kFixedCatalogue, 1, -1, kRecordAccessMode);
  EXPECT_EQ(files.boundFile(1)->recordLength, kDefaultRecordLength);
  EXPECT_EQ(read(2)[0], 128);
  files.openRecordFile(kFixedCatalogue, 255, 32767, kRecordAccessMode);
  EXPECT_EQ(files.boundFile(255)->recordLength, 32767);
  files.openRecordFile(kFixedCatalogue, 3, 1, kRecordAccessMode);
  std::uint8_t byte = 0;
  files.readRecord(3, 300, std::span(&byte, 1));
  EXPECT_EQ(byte, 299 & 0xFF);
}

TEST_F(RecordFilesTest, ReadChecksComeInTheirOrder) {
  folders.write("drive_c/TRELKOVA/FXDICREG.DAT", countingBytes(500));
  files.openRecordFile(kFixedCatalogue, 1, 20, kRecordAccessMode);
  files.openRecordFile(kFixedCatalogue, 2, 32767, kRecordAccessMode);

  const std::int32_t beyond32Bits = std::numeric_limits<std::uint32_t>::max() / 20 + 2;
  struct ReadCase {
    int fileNumber;
    std::int32_t recordNumber;
    int length;
    int error;
  };
  const ReadCase cases[] = {
      {1, 0, 17, errBadRecordNumber},
      {1, -1, 17, errBadRecordNumber},
      {1, std::numeric_limits<std::int32_t>::min(), 17, errBadRecordNumber},
      {7, 0, 17, errBadRecordNumber},
      {7, 1, 17, errBadFileNameOrNumber},
      {0, 1, 17, errBadFileNameOrNumber},
      {256, 1, 17, errBadFileNameOrNumber},
      {-1, 1, 17, errBadFileNameOrNumber},
      {7, 1, 21, errBadFileNameOrNumber},
      {1, 1, 21, errBadRecordLength},
      {1, 1, 65535, errBadRecordLength},  // the unsigned 16-bit size of -1
      {1, beyond32Bits, 21, errBadRecordLength},
      {1, beyond32Bits, 17, errBadRecordNumber},
      {1, std::numeric_limits<std::int32_t>::max(), 17, errBadRecordNumber},
      {2, 131077, 17, 0},  // offset 131076 * 32767 = 2^32 - 4 still fits
      {2, 131078, 17, errBadRecordNumber},
      {1, 1, 20, 0},
      {1, 1, 0, 0},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.fileNumber) + " record " + std::to_string(c.recordNumber) + " length " +
                 std::to_string(c.length));
    std::vector<std::uint8_t> record(static_cast<std::size_t>(c.length));
    EXPECT_EQ(raisedError([&] { files.readRecord(c.fileNumber, c.recordNumber, record); }), c.error);
  }
}

TEST_F(RecordFilesTest, ANumberIsBoundOnceUntilClosed) {
  folders.write("drive_c/TRELKOVA/FXDICREG.DAT", countingBytes(500));
  folders.write("drive_c/TRELKOVA/VARICREG.DAT", countingBytes(140));
  files.openRecordFile(kFixedCatalogue, 1, 20, kRecordAccessMode);
  EXPECT_EQ(raisedError([&] { files.openRecordFile(kAdjustableCatalogue, 1, 28, kRecordAccessMode); }),
            errFileAlreadyOpen);
  EXPECT_EQ(files.boundFile(1)->path, kFixedCatalogue);

  files.closeFile({1});
  EXPECT_FALSE(files.isBound(1));
  EXPECT_EQ(raisedError([&] { read(1); }), errBadFileNameOrNumber);
  files.openRecordFile(kAdjustableCatalogue, 1, 28, kRecordAccessMode);
  EXPECT_EQ(read(2)[0], 28);
}

TEST_F(RecordFilesTest, ClosingSkipsNumbersThatAreNotBound) {
  folders.write("drive_c/TRELKOVA/FXDICREG.DAT", countingBytes(500));
  files.closeAllFiles();
  files.closeFile({});
  files.closeFile({0, 1, 7, 255, 256, -3, 32767});

  for (const int n : {1, 2, 3}) files.openRecordFile(kFixedCatalogue, n, 20, kRecordAccessMode);
  files.closeFile({0, 2, 2, 256});
  EXPECT_TRUE(files.isBound(1));
  EXPECT_FALSE(files.isBound(2));
  EXPECT_TRUE(files.isBound(3));
  files.closeFile({});
  for (const int n : {1, 2, 3}) EXPECT_FALSE(files.isBound(n));
}

TEST_F(RecordFilesTest, HandlesAreTheHostsOwnAndNotInherited) {
  folders.write("drive_c/TRELKOVA/FXDICREG.DAT", countingBytes(500));
  files.openRecordFile(kFixedCatalogue, 1, 20, kRecordAccessMode);
  const int handle = files.boundFile(1)->handle;
  EXPECT_NE(::fcntl(handle, F_GETFD) & FD_CLOEXEC, 0);
  files.closeFile({1});
  EXPECT_EQ(::fcntl(handle, F_GETFD), -1);
}

TEST_F(RecordFilesTest, TheTableClosesWhatIsLeftOpen) {
  folders.write("drive_c/TRELKOVA/FXDICREG.DAT", countingBytes(500));
  int handle = -1;
  {
    FileTable table{host};
    table.openRecordFile(kFixedCatalogue, 9, 20, kRecordAccessMode);
    handle = table.boundFile(9)->handle;
  }
  EXPECT_EQ(::fcntl(handle, F_GETFD), -1);
}

}  // namespace
}  // namespace trelkova
