// How each failure of the host shows, through a seam that fails on demand.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "files/files_test_support.hpp"
#include "files/record_files.hpp"
#include "platform/posix_host_files.hpp"

namespace trelkova {
namespace {

using testing::countingBytes;
using testing::DriveFolders;
using testing::FaultyHostFiles;
using testing::HostCall;
using testing::raisedError;

constexpr TextView fixedCatalogue = "C:\\TRELKOVA\\FXDICREG.DAT";

class HostFailuresTest : public ::testing::Test {
 protected:
  DriveFolders folders;
  PosixHostFiles real{folders.root().string()};
  FaultyHostFiles host{real};
};

struct FailureCase {
  HostCall call;
  std::deque<int> errors;  // of that call's next uses, 0 letting one through
  const char* diskName;    // the data file's name on the host, nullptr when missing
  int error;               // what opening, reading record 1 and closing raise
};

const char* callName(HostCall call) {
  constexpr const char* names[] = {"openDrive", "openFolder", "listFolder", "openFile",   "createFile",
                                   "close",     "seek",       "read",       "deviceQuery"};
  return names[static_cast<int>(call)];
}

const char* const exact = "FXDICREG.DAT";
const char* const lower = "fxdicreg.dat";
const char* const missing = nullptr;

TEST_F(HostFailuresTest, EachHostFailureRaisesItsError) {
  const FailureCase cases[] = {
      // The drive's own folder.
      {HostCall::openDrive, {ENOENT}, exact, errDeviceUnavailable},
      {HostCall::openDrive, {ENOTDIR}, exact, errDeviceUnavailable},
      {HostCall::openDrive, {EMFILE}, exact, errTooManyFiles},
      {HostCall::openDrive, {EACCES}, exact, errPathFileAccessError},
      {HostCall::openDrive, {EIO}, exact, errDeviceIoError},
      {HostCall::openDrive, {ENOMEDIUM}, exact, errDiskNotReady},
      // The folders on the way: found by the exact name, else by a scan.
      {HostCall::openFolder, {ENOENT}, exact, 0},
      {HostCall::openFolder, {ENOENT, ENOENT}, exact, errPathNotFound},
      {HostCall::openFolder, {ENOTDIR}, exact, errPathNotFound},
      {HostCall::openFolder, {EMFILE}, exact, errTooManyFiles},
      {HostCall::openFolder, {ENFILE}, exact, errTooManyFiles},
      {HostCall::openFolder, {EACCES}, exact, errPathFileAccessError},
      {HostCall::openFolder, {ELOOP}, exact, errPathFileAccessError},
      {HostCall::openFolder, {EIO}, exact, errDeviceIoError},
      {HostCall::openFolder, {ENXIO}, exact, errDeviceUnavailable},
      {HostCall::openFolder, {ENODEV}, exact, errDeviceUnavailable},
      {HostCall::openFolder, {ENOMEDIUM}, exact, errDiskNotReady},
      {HostCall::openFolder, {EMEDIUMTYPE}, exact, errDiskMediaError},
      {HostCall::openFolder, {EROFS}, exact, errPermissionDenied},
      {HostCall::openFolder, {EBUSY}, exact, errPermissionDenied},
      // The scan for a name that differs in case.
      {HostCall::listFolder, {ENOENT}, lower, errPathNotFound},
      {HostCall::listFolder, {EMFILE}, lower, errTooManyFiles},
      {HostCall::listFolder, {EACCES}, lower, errPathFileAccessError},
      {HostCall::listFolder, {EIO}, lower, errDeviceIoError},
      // The file: access denied in every access, or another failure.
      {HostCall::openFile, {EACCES, EACCES, EACCES}, exact, errPathFileAccessError},
      {HostCall::openFile, {EPERM, EPERM, EPERM}, exact, errPathFileAccessError},
      {HostCall::openFile, {EACCES, EACCES, EBUSY}, exact, errPermissionDenied},
      {HostCall::openFile, {EACCES, EACCES, EAGAIN}, exact, errPermissionDenied},
      {HostCall::openFile, {EACCES, EACCES, EROFS}, exact, errPermissionDenied},
      {HostCall::openFile, {EROFS, EROFS, EROFS}, exact, errPermissionDenied},
      {HostCall::openFile, {EACCES, EACCES, EMFILE}, exact, errTooManyFiles},
      {HostCall::openFile, {EACCES, EIO}, exact, errDeviceIoError},
      {HostCall::openFile, {ETXTBSY}, exact, errPermissionDenied},
      {HostCall::openFile, {EAGAIN}, exact, errPermissionDenied},
      {HostCall::openFile, {EBUSY}, exact, errPermissionDenied},
      {HostCall::openFile, {EMFILE}, exact, errTooManyFiles},
      {HostCall::openFile, {ENFILE}, exact, errTooManyFiles},
      {HostCall::openFile, {EIO}, exact, errDeviceIoError},
      {HostCall::openFile, {ENXIO}, exact, errDeviceUnavailable},
      {HostCall::openFile, {ENODEV}, exact, errDeviceUnavailable},
      {HostCall::openFile, {ENOMEDIUM}, exact, errDiskNotReady},
      {HostCall::openFile, {EMEDIUMTYPE}, exact, errDiskMediaError},
      {HostCall::openFile, {ENOTDIR}, exact, errPathNotFound},
      {HostCall::openFile, {EISDIR}, exact, errPathFileAccessError},
      {HostCall::openFile, {ELOOP}, exact, errPathFileAccessError},
      {HostCall::openFile, {ENAMETOOLONG}, exact, errPathFileAccessError},
      {HostCall::openFile, {ENOSPC}, exact, errPathFileAccessError},
      {HostCall::openFile, {EINVAL}, exact, errPathFileAccessError},
      // Creating the missing file.
      {HostCall::createFile, {EACCES}, missing, errPathFileAccessError},
      {HostCall::createFile, {EPERM}, missing, errPathFileAccessError},
      {HostCall::createFile, {ENOSPC}, missing, errTooManyFiles},
      {HostCall::createFile, {EDQUOT}, missing, errTooManyFiles},
      {HostCall::createFile, {EMFILE}, missing, errTooManyFiles},
      {HostCall::createFile, {ENFILE}, missing, errTooManyFiles},
      {HostCall::createFile, {EINVAL}, missing, errTooManyFiles},  // the host cannot say why
      {HostCall::createFile, {ENOENT}, missing, errFileNotFound},
      {HostCall::createFile, {ENOTDIR}, missing, errPathNotFound},
      {HostCall::createFile, {EROFS}, missing, errPermissionDenied},
      {HostCall::createFile, {EBUSY}, missing, errPermissionDenied},
      {HostCall::createFile, {EIO}, missing, errDeviceIoError},
      // Said to be there already, and missing when opened after all.
      {HostCall::createFile, {EEXIST}, missing, errFileNotFound},
      // Opening it again after the creation.
      {HostCall::openFile, {0, ENOENT}, missing, errFileNotFound},
      {HostCall::openFile, {0, EMFILE}, missing, errTooManyFiles},
      {HostCall::openFile, {0, EACCES, EACCES, EACCES}, missing, errPathFileAccessError},
      {HostCall::openFile, {0, EACCES, EACCES}, missing, 0},
      // The question whether it is a character device.
      {HostCall::deviceQuery, {EBADF}, exact, errDeviceIoError},
      {HostCall::deviceQuery, {EIO}, exact, errDeviceIoError},
      {HostCall::deviceQuery, {EBUSY}, exact, errPermissionDenied},
      // Positioning and reading.
      {HostCall::seek, {EINVAL}, exact, errBadRecordNumber},
      {HostCall::seek, {ESPIPE}, exact, errBadRecordNumber},
      {HostCall::seek, {EIO}, exact, errDeviceIoError},
      {HostCall::seek, {ENXIO}, exact, errDeviceUnavailable},
      {HostCall::read, {EACCES}, exact, errPathFileAccessError},
      {HostCall::read, {EBADF}, exact, errPathFileAccessError},
      {HostCall::read, {EINVAL}, exact, errPathFileAccessError},
      {HostCall::read, {EBUSY}, exact, errPermissionDenied},
      {HostCall::read, {EAGAIN}, exact, errPermissionDenied},
      {HostCall::read, {EIO}, exact, errDeviceIoError},
      {HostCall::read, {ENOMEDIUM}, exact, errDiskNotReady},
      // Closing, after the drive folder and TRELKOVA walked through.
      {HostCall::close, {0, 0, EBADF}, exact, errPathFileAccessError},
      {HostCall::close, {0, 0, EDQUOT}, exact, errPathFileAccessError},
      {HostCall::close, {0, 0, EBUSY}, exact, errPermissionDenied},
      {HostCall::close, {0, 0, EIO}, exact, errDeviceIoError},
  };
  const std::string data = countingBytes(500);
  for (const FailureCase& c : cases) {
    DriveFolders tree;
    PosixHostFiles realHost{tree.root().string()};
    FaultyHostFiles faulty{realHost};
    std::filesystem::create_directories(tree.driveC() / "TRELKOVA");
    if (c.diskName != nullptr) tree.write(std::string("drive_c/TRELKOVA/") + c.diskName, data);
    const std::set<std::string> before = tree.contents();
    faulty.failures[c.call] = c.errors;
    SCOPED_TRACE(std::string(callName(c.call)) + ": " + std::strerror(c.errors.back()) +
                 (c.diskName == missing ? " (file missing)" : ""));

    bool opened = false;
    std::array<std::uint8_t, 17> record{};
    {
      FileTable files{faulty};
      const auto openReadClose = [&] {
        files.openRecordFile(fixedCatalogue, 1, 20, recordAccessMode);
        opened = true;
        // The folders walked to the file are given back at once.
        EXPECT_EQ(faulty.openHandles.size(), 1u);
        files.readRecord(1, 2, record.data(), 17);
        EXPECT_EQ(record[0], c.diskName == missing ? 0 : 20);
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
    if (c.diskName == missing && faulty.creations == 1) {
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
    std::deque<int> errors;
    HostAccess access;
    std::vector<HostAccess> tried;
  };
  using enum HostAccess;
  const AccessCase cases[] = {
      {{}, readWrite, {readWrite}},
      {{EACCES}, writeOnly, {readWrite, writeOnly}},
      {{EACCES, EACCES}, readOnly, {readWrite, writeOnly, readOnly}},
      {{EPERM, EACCES}, readOnly, {readWrite, writeOnly, readOnly}},
      // A read-only medium denies writing only.
      {{EROFS, EROFS}, readOnly, {readWrite, writeOnly, readOnly}},
  };
  const std::string data = countingBytes(500);
  folders.write("drive_c/TRELKOVA/FXDICREG.DAT", data);
  for (const AccessCase& c : cases) {
    SCOPED_TRACE(c.tried.size());
    host.failures[HostCall::openFile] = c.errors;
    host.fileAccesses.clear();
    FileTable files{host};
    files.openRecordFile(fixedCatalogue, 1, 20, recordAccessMode);
    EXPECT_EQ(files.boundFile(1)->access, c.access);
    EXPECT_EQ(host.fileAccesses, c.tried);
    // Every read works in whatever access was obtained; a write-only
    // handle is the host's to refuse.
    if (c.access != writeOnly) {
      for (const std::int32_t n : {1, 2, 25}) {
        std::array<std::uint8_t, 17> record{};
        files.readRecord(1, n, record.data(), 17);
        EXPECT_EQ(record[16], ((n - 1) * 20 + 16) & 0xFF);
      }
    }
  }
  EXPECT_EQ(folders.read("drive_c/TRELKOVA/FXDICREG.DAT"), data);
}

TEST_F(HostFailuresTest, ASharingViolationIsNeverRetried) {
  folders.write("drive_c/TRELKOVA/FXDICREG.DAT", countingBytes(500));
  host.failures[HostCall::openFile] = {ETXTBSY};
  FileTable files{host};
  EXPECT_EQ(raisedError([&] { files.openRecordFile(fixedCatalogue, 1, 20, recordAccessMode); }),
            errPermissionDenied);
  EXPECT_EQ(host.fileAccesses, std::vector<HostAccess>{HostAccess::readWrite});
}

TEST_F(HostFailuresTest, ClosingAllClosesEveryFileDespiteAFailure) {
  folders.write("drive_c/TRELKOVA/FXDICREG.DAT", countingBytes(500));
  FileTable files{host};
  for (const int n : {1, 2, 3}) files.openRecordFile(fixedCatalogue, n, 20, recordAccessMode);
  host.failures[HostCall::close] = {EIO};
  EXPECT_EQ(raisedError([&] { files.closeAllFiles(); }), errDeviceIoError);
  for (const int n : {1, 2, 3}) EXPECT_FALSE(files.isBound(n));
  EXPECT_TRUE(host.openHandles.empty());
  files.closeAllFiles();
}

TEST_F(HostFailuresTest, ClosingAListStopsAtAFailure) {
  folders.write("drive_c/TRELKOVA/FXDICREG.DAT", countingBytes(500));
  FileTable files{host};
  for (const int n : {1, 2}) files.openRecordFile(fixedCatalogue, n, 20, recordAccessMode);
  host.failures[HostCall::close] = {EBADF};
  EXPECT_EQ(raisedError([&] { files.closeFile({2, 1}); }), errPathFileAccessError);
  EXPECT_FALSE(files.isBound(2));
  EXPECT_TRUE(files.isBound(1));
}

TEST_F(HostFailuresTest, ShortReadsAreReadOn) {
  // A host that hands over one byte per read still fills the record.
  struct Trickle : FaultyHostFiles {
    using FaultyHostFiles::FaultyHostFiles;
    HostResult read(HostHandle file, void* buffer, std::size_t length) override {
      return FaultyHostFiles::read(file, buffer, length > 0 ? 1 : 0);
    }
  } trickle{real};
  folders.write("drive_c/TRELKOVA/FXDICREG.DAT", countingBytes(50));
  FileTable files{trickle};
  files.openRecordFile(fixedCatalogue, 1, 20, recordAccessMode);
  std::array<std::uint8_t, 17> record{};
  files.readRecord(1, 3, record.data(), 17);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(record[i], 40 + i);
  for (int i = 10; i < 17; ++i) EXPECT_EQ(record[i], 0);
}

}  // namespace
}  // namespace trelkova
