// How each failure of the host shows, through a seam that fails on demand.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "files/files_test_support.hpp"
#include "files/record_files.hpp"
#include "host/posix_host_files.hpp"

namespace trelkova {
namespace {

using testing::countingBytes;
using testing::DriveFolders;
using testing::FaultyHostFiles;
using testing::HostCall;
using testing::raisedError;

constexpr TextView kFixedCatalogue = "C:\\TRELKOVA\\FXDICREG.DAT";

class HostFailuresTest : public ::testing::Test {
 protected:
  DriveFolders folders;
  PosixHostFiles real{folders.root().string()};
  FaultyHostFiles host{real};
};

struct FailureCase {
  HostCall call;
  std::deque<HostCondition> conditions;  // of that call's next uses, none letting one through
  const char* diskName;                  // the data file's name on the host, nullptr when missing
  int error;                             // what opening, reading record 1 and closing raise
};

const char* callName(HostCall call) {
  constexpr const char* kNames[] = {"openDrive", "openFolder", "listFolder", "openFile",   "createFile",
                                    "close",     "seek",       "read",       "deviceQuery"};
  return kNames[static_cast<int>(call)];
}

const char* const kExact = "FXDICREG.DAT";
const char* const kLower = "fxdicreg.dat";
const char* const kMissing = nullptr;

TEST_F(HostFailuresTest, EachHostFailureRaisesItsError) {
  using enum HostCondition;
  const FailureCase cases[] = {
      // The drive's own folder.
      {HostCall::openDrive, {notFound}, kExact, errDeviceUnavailable},
      {HostCall::openDrive, {folderNotFound}, kExact, errDeviceUnavailable},
      {HostCall::openDrive, {noHandle}, kExact, errTooManyFiles},
      {HostCall::openDrive, {accessDenied}, kExact, errPathFileAccessError},
      {HostCall::openDrive, {deviceFailure}, kExact, errDeviceIoError},
      {HostCall::openDrive, {driveNotReady}, kExact, errDiskNotReady},
      // The folders on the way: found by the exact name, else by a scan.
      {HostCall::openFolder, {notFound}, kExact, 0},
      {HostCall::openFolder, {notFound, notFound}, kExact, errPathNotFound},
      {HostCall::openFolder, {folderNotFound}, kExact, errPathNotFound},
      {HostCall::openFolder, {noHandle}, kExact, errTooManyFiles},
      {HostCall::openFolder, {accessDenied}, kExact, errPathFileAccessError},
      {HostCall::openFolder, {other}, kExact, errPathFileAccessError},
      {HostCall::openFolder, {deviceFailure}, kExact, errDeviceIoError},
      {HostCall::openFolder, {unitUnknown}, kExact, errDeviceUnavailable},
      {HostCall::openFolder, {driveNotReady}, kExact, errDiskNotReady},
      {HostCall::openFolder, {unreadableMedium}, kExact, errDiskMediaError},
      {HostCall::openFolder, {writeProtected}, kExact, errPermissionDenied},
      {HostCall::openFolder, {sharingViolation}, kExact, errPermissionDenied},
      // The scan for a name that differs in case.
      {HostCall::listFolder, {notFound}, kLower, errPathNotFound},
      {HostCall::listFolder, {noHandle}, kLower, errTooManyFiles},
      {HostCall::listFolder, {accessDenied}, kLower, errPathFileAccessError},
      {HostCall::listFolder, {deviceFailure}, kLower, errDeviceIoError},
      // The file: access denied in every access, or another failure.
      {HostCall::openFile, {accessDenied, accessDenied, accessDenied}, kExact, errPathFileAccessError},
      {HostCall::openFile, {accessDenied, accessDenied, sharingViolation}, kExact, errPermissionDenied},
      {HostCall::openFile, {accessDenied, accessDenied, writeProtected}, kExact, errPermissionDenied},
      {HostCall::openFile, {writeProtected, writeProtected, writeProtected}, kExact, errPermissionDenied},
      {HostCall::openFile, {accessDenied, accessDenied, noHandle}, kExact, errTooManyFiles},
      {HostCall::openFile, {accessDenied, deviceFailure}, kExact, errDeviceIoError},
      {HostCall::openFile, {sharingViolation}, kExact, errPermissionDenied},
      {HostCall::openFile, {noHandle}, kExact, errTooManyFiles},
      {HostCall::openFile, {deviceFailure}, kExact, errDeviceIoError},
      {HostCall::openFile, {unitUnknown}, kExact, errDeviceUnavailable},
      {HostCall::openFile, {driveNotReady}, kExact, errDiskNotReady},
      {HostCall::openFile, {unreadableMedium}, kExact, errDiskMediaError},
      {HostCall::openFile, {folderNotFound}, kExact, errPathNotFound},
      {HostCall::openFile, {other}, kExact, errPathFileAccessError},
      {HostCall::openFile, {folderFull}, kExact, errPathFileAccessError},
      {HostCall::openFile, {alreadyExists}, kExact, errPathFileAccessError},
      // Creating the missing file.
      {HostCall::createFile, {accessDenied}, kMissing, errPathFileAccessError},
      {HostCall::createFile, {folderFull}, kMissing, errTooManyFiles},
      {HostCall::createFile, {noHandle}, kMissing, errTooManyFiles},
      {HostCall::createFile, {other}, kMissing, errTooManyFiles},  // the host cannot say why
      {HostCall::createFile, {notFound}, kMissing, errFileNotFound},
      {HostCall::createFile, {folderNotFound}, kMissing, errPathNotFound},
      {HostCall::createFile, {writeProtected}, kMissing, errPermissionDenied},
      {HostCall::createFile, {sharingViolation}, kMissing, errPermissionDenied},
      {HostCall::createFile, {deviceFailure}, kMissing, errDeviceIoError},
      // Said to be there already, and missing when opened after all.
      {HostCall::createFile, {alreadyExists}, kMissing, errFileNotFound},
      // Opening it again after the creation.
      {HostCall::openFile, {none, notFound}, kMissing, errFileNotFound},
      {HostCall::openFile, {none, noHandle}, kMissing, errTooManyFiles},
      {HostCall::openFile, {none, accessDenied, accessDenied, accessDenied}, kMissing, errPathFileAccessError},
      {HostCall::openFile, {none, accessDenied, accessDenied}, kMissing, 0},
      // The question whether it is a character device.
      {HostCall::deviceQuery, {other}, kExact, errDeviceIoError},
      {HostCall::deviceQuery, {deviceFailure}, kExact, errDeviceIoError},
      {HostCall::deviceQuery, {sharingViolation}, kExact, errPermissionDenied},
      // Positioning and reading.
      {HostCall::seek, {other}, kExact, errBadRecordNumber},
      {HostCall::seek, {deviceFailure}, kExact, errDeviceIoError},
      {HostCall::seek, {unitUnknown}, kExact, errDeviceUnavailable},
      {HostCall::read, {accessDenied}, kExact, errPathFileAccessError},
      {HostCall::read, {other}, kExact, errPathFileAccessError},
      {HostCall::read, {sharingViolation}, kExact, errPermissionDenied},
      {HostCall::read, {deviceFailure}, kExact, errDeviceIoError},
      {HostCall::read, {driveNotReady}, kExact, errDiskNotReady},
      // Closing, after the drive folder and TRELKOVA walked through.
      {HostCall::close, {none, none, other}, kExact, errPathFileAccessError},
      {HostCall::close, {none, none, folderFull}, kExact, errPathFileAccessError},
      {HostCall::close, {none, none, sharingViolation}, kExact, errPermissionDenied},
      {HostCall::close, {none, none, deviceFailure}, kExact, errDeviceIoError},
  };
  const std::string data = countingBytes(500);
  for (const FailureCase& c : cases) {
    DriveFolders tree;
    PosixHostFiles realHost{tree.root().string()};
    FaultyHostFiles faulty{realHost};
    std::filesystem::create_directories(tree.driveC() / "TRELKOVA");
    if (c.diskName != nullptr) tree.write(std::string("drive_c/TRELKOVA/") + c.diskName, data);
    const std::set<std::string> before = tree.contents();
    faulty.failures[c.call] = c.conditions;
    SCOPED_TRACE(std::string(callName(c.call)) + ": " + ::testing::PrintToString(c.conditions.back()) +
                 (c.diskName == kMissing ? " (file missing)" : ""));

    bool opened = false;
    std::array<std::uint8_t, 17> record{};
    {
      FileTable files{faulty};
      const auto openReadClose = [&] {
        files.openRecordFile(kFixedCatalogue, 1, 20, kRecordAccessMode);
        opened = true;
        // The folders walked to the file are given back at once.
        EXPECT_EQ(faulty.openHandles.size(), 1u);
        files.readRecord(1, 2, record);
        EXPECT_EQ(record[0], c.diskName == kMissing ? 0 : 20);
        files.closeFile({1});
      };
      EXPECT_EQ(raisedError(openReadClose), c.error);
      // A failed open binds nothing and leaves no handle open; a failed
      // close frees the number all the same.
      if (!opened || c.call == HostCall::close) {
        EXPECT_FALSE(files.isBound(1));
        EXPECT_TRUE(faulty.openHandles.empty());
      }
    }
    EXPECT_TRUE(faulty.openHandles.empty());
    // Only the creation of a missing file changes the drive.
    if (c.diskName == kMissing && faulty.creations == 1) {
      EXPECT_EQ(std::filesystem::file_size(tree.driveC() / "TRELKOVA" / "FXDICREG.DAT"), 0u);
    } else {
      EXPECT_EQ(tree.contents(), before);
      if (c.diskName != nullptr) {
        EXPECT_EQ(tree.read(std::string("drive_c/TRELKOVA/") + c.diskName), data);
      }
    }
  }
}

TEST_F(HostFailuresTest, DeniedAccessFallsBackToWriteOnlyThenReadOnly) {
  struct AccessCase {
    std::deque<HostCondition> conditions;
    HostAccess access;
    std::vector<HostAccess> tried;
  };
  using enum HostAccess;
  using HostCondition::accessDenied;
  using HostCondition::writeProtected;
  const AccessCase cases[] = {
      {{}, readWrite, {readWrite}},
      {{accessDenied}, writeOnly, {readWrite, writeOnly}},
      {{accessDenied, accessDenied}, readOnly, {readWrite, writeOnly, readOnly}},
      // A read-only medium denies writing only.
      {{writeProtected, writeProtected}, readOnly, {readWrite, writeOnly, readOnly}},
      {{accessDenied, writeProtected}, readOnly, {readWrite, writeOnly, readOnly}},
  };
  const std::string data = countingBytes(500);
  folders.write("drive_c/TRELKOVA/FXDICREG.DAT", data);
  for (const AccessCase& c : cases) {
    SCOPED_TRACE(c.tried.size());
    host.failures[HostCall::openFile] = c.conditions;
    host.fileAccesses.clear();
    FileTable files{host};
    files.openRecordFile(kFixedCatalogue, 1, 20, kRecordAccessMode);
    EXPECT_EQ(files.boundFile(1)->access, c.access);
    EXPECT_EQ(host.fileAccesses, c.tried);
    // Every read works in whatever access was obtained; a write-only
    // handle is the host's to refuse.
    if (c.access != writeOnly) {
      for (const std::int32_t n : {1, 2, 25}) {
        std::array<std::uint8_t, 17> record{};
        files.readRecord(1, n, record);
        EXPECT_EQ(record[16], ((n - 1) * 20 + 16) & 0xFF);
      }
    }
  }
  EXPECT_EQ(folders.read("drive_c/TRELKOVA/FXDICREG.DAT"), data);
}

TEST_F(HostFailuresTest, ASharingViolationIsNeverRetried) {
  folders.write("drive_c/TRELKOVA/FXDICREG.DAT", countingBytes(500));
  host.failures[HostCall::openFile] = {HostCondition::sharingViolation};
  FileTable files{host};
  EXPECT_EQ(raisedError([&] { files.openRecordFile(kFixedCatalogue, 1, 20, kRecordAccessMode); }), errPermissionDenied);
  EXPECT_EQ(host.fileAccesses, std::vector<HostAccess>{HostAccess::readWrite});
}

TEST_F(HostFailuresTest, ClosingAllClosesEveryFileDespiteAFailure) {
  folders.write("drive_c/TRELKOVA/FXDICREG.DAT", countingBytes(500));
  FileTable files{host};
  for (const int n : {1, 2, 3}) files.openRecordFile(kFixedCatalogue, n, 20, kRecordAccessMode);
  host.failures[HostCall::close] = {HostCondition::deviceFailure};
  EXPECT_EQ(raisedError([&] { files.closeAllFiles(); }), errDeviceIoError);
  for (const int n : {1, 2, 3}) EXPECT_FALSE(files.isBound(n));
  EXPECT_TRUE(host.openHandles.empty());
  files.closeAllFiles();
}

TEST_F(HostFailuresTest, ClosingAListStopsAtAFailure) {
  folders.write("drive_c/TRELKOVA/FXDICREG.DAT", countingBytes(500));
  FileTable files{host};
  for (const int n : {1, 2}) files.openRecordFile(kFixedCatalogue, n, 20, kRecordAccessMode);
  host.failures[HostCall::close] = {HostCondition::other};
  EXPECT_EQ(raisedError([&] { files.closeFile({2, 1}); }), errPathFileAccessError);
  EXPECT_FALSE(files.isBound(2));
  EXPECT_TRUE(files.isBound(1));
}

TEST_F(HostFailuresTest, ShortReadsAreReadOn) {
  // A host that hands over one byte per read still fills the record.
  struct Trickle : FaultyHostFiles {
    using FaultyHostFiles::FaultyHostFiles;
    HostResult read(HostHandle file, std::span<std::uint8_t> buffer) override {
      return FaultyHostFiles::read(file, buffer.first(std::min<std::size_t>(buffer.size(), 1)));
    }
  } trickle{real};
  folders.write("drive_c/TRELKOVA/FXDICREG.DAT", countingBytes(50));
  FileTable files{trickle};
  files.openRecordFile(kFixedCatalogue, 1, 20, kRecordAccessMode);
  std::array<std::uint8_t, 17> record{};
  files.readRecord(1, 3, record);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(record[i], 40 + i);
  for (int i = 10; i < 17; ++i) EXPECT_EQ(record[i], 0);
}

}  // namespace
}  // namespace trelkova
