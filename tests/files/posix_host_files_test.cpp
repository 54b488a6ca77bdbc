#include "host/posix_host_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "files/files_test_support.hpp"

namespace trelkova {
namespace {

using testing::DriveFolders;

TEST(ProgramDataRootTest, IsShareTrelkovaBesideTheExecutablesFolder) {
  // This test runs as <build>/bin/files_tests.
  const std::filesystem::path build = std::filesystem::canonical(TRELKOVA_BUILD_DIR);
  EXPECT_EQ(programDataRoot(), (build / "share" / "trelkova").string());
}

TEST(ProgramDataRootTest, ComesFromTheFirstPathThatLeadsToTheExecutable) {
  DriveFolders tree;
  tree.write("T/bin/trelkova", "program");
  tree.write("T/share/trelkova/drive_c/X.DAT", "x");
  std::filesystem::create_directories(tree.root() / "links");
  std::filesystem::create_symlink(tree.root() / "T/bin/trelkova", tree.root() / "links/trelkova");
  const std::string shareOfT = (std::filesystem::canonical(tree.root()) / "T/share/trelkova").string();
  const std::string noProc = (tree.root() / "proc/self/exe").string();

  EXPECT_EQ(dataRootBeside((tree.root() / "T/bin/trelkova").string()), shareOfT);
  EXPECT_EQ(dataRootBeside((tree.root() / "links/trelkova").string()), shareOfT) << "every link resolved";
  EXPECT_EQ(dataRootBeside((tree.root() / "T/bin/../bin/trelkova").string()), shareOfT);
  EXPECT_EQ(dataRootBeside(noProc), "");
  EXPECT_EQ(dataRootBeside((tree.root() / "T/bin").string()), "") << "a folder is no executable";
  EXPECT_EQ(dataRootBeside(""), "");
  EXPECT_EQ(firstDataRoot({noProc, (tree.root() / "T/bin/trelkova").string()}), shareOfT);
  EXPECT_EQ(firstDataRoot({noProc, ""}), "");
}

TEST(PosixHostFilesTest, EachErrnoMeansItsCondition) {
  struct ErrnoCase {
    int error;
    HostCondition condition;
  };
  using enum HostCondition;
  const ErrnoCase cases[] = {
      {ENOENT, notFound},
      {ENOTDIR, folderNotFound},
      {EEXIST, alreadyExists},
      {EMFILE, noHandle},
      {ENFILE, noHandle},
      {EACCES, accessDenied},
      {EPERM, accessDenied},
      {EAGAIN, sharingViolation},
      {EWOULDBLOCK, sharingViolation},
      {EBUSY, sharingViolation},
      {ETXTBSY, sharingViolation},
      {ENOSPC, folderFull},
      {EDQUOT, folderFull},
      {EROFS, writeProtected},
      {ENXIO, unitUnknown},
      {ENODEV, unitUnknown},
      {ENOMEDIUM, driveNotReady},
      {EMEDIUMTYPE, unreadableMedium},
      {EIO, deviceFailure},
      // Whatever else the host says is a failure of the step itself.
      {ELOOP, other},
      {EISDIR, other},
      {ENAMETOOLONG, other},
      {EINVAL, other},
      {EBADF, other},
      {ESPIPE, other},
      {EFBIG, other},
  };
  for (const ErrnoCase& c : cases) {
    SCOPED_TRACE(std::strerror(c.error));
    EXPECT_EQ(hostCondition(c.error), c.condition);
  }
}

TEST(PosixHostFilesTest, DrivesAreLowerCaseFoldersOfTheRoot) {
  DriveFolders folders;
  PosixHostFiles host{folders.root().string()};
  EXPECT_EQ(host.driveFolder('C'), folders.root().string() + "/drive_c");
  EXPECT_EQ(host.driveFolder('Z'), folders.root().string() + "/drive_z");
  EXPECT_EQ(host.driveFolder('c'), "");
  EXPECT_EQ(host.driveFolder('@'), "");
  EXPECT_TRUE(host.driveExists('C'));
  EXPECT_FALSE(host.driveExists('D'));
  EXPECT_EQ(host.openDrive('D').condition, HostCondition::notFound);
  EXPECT_EQ(host.openDrive('@').condition, HostCondition::unitUnknown);
}

TEST(PosixHostFilesTest, OnlyPlainComponentsAreOpened) {
  DriveFolders folders;
  folders.write("drive_c/A/X", "x");
  PosixHostFiles host{folders.root().string()};
  const HostResult drive = host.openDrive('C');
  ASSERT_TRUE(drive.ok());
  const auto handle = static_cast<HostHandle>(drive.value);
  for (const std::string& name : {std::string(), std::string("."), std::string(".."), std::string("A/X"),
                                  std::string("../drive_c"), std::string("A\0X", 3)}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(host.openFolder(handle, name).condition, HostCondition::other);
    EXPECT_EQ(host.openFile(handle, name, HostAccess::readOnly).condition, HostCondition::other);
    EXPECT_EQ(host.createFile(handle, name).condition, HostCondition::other);
  }
  const HostListing listing = host.listFolder(handle);
  EXPECT_EQ(listing.condition, HostCondition::none);
  EXPECT_EQ(listing.names, std::vector<std::string>{"A"});
  EXPECT_EQ(host.close(handle), HostCondition::none);
}

TEST(PosixHostFilesTest, CreatingNeverTruncates) {
  DriveFolders folders;
  folders.write("drive_c/X.DAT", "data");
  PosixHostFiles host{folders.root().string()};
  const HostResult drive = host.openDrive('C');
  ASSERT_TRUE(drive.ok());
  EXPECT_EQ(host.createFile(static_cast<HostHandle>(drive.value), "X.DAT").condition, HostCondition::alreadyExists);
  EXPECT_EQ(folders.read("drive_c/X.DAT"), "data");
  host.close(static_cast<HostHandle>(drive.value));
}

TEST(PosixHostFilesTest, TellsACharacterDeviceFromAFile) {
  DriveFolders folders;
  folders.write("drive_c/X.DAT", "data");
  PosixHostFiles host{folders.root().string()};
  const HostResult drive = host.openDrive('C');
  ASSERT_TRUE(drive.ok());
  const HostResult file = host.openFile(static_cast<HostHandle>(drive.value), "X.DAT", HostAccess::readOnly);
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(host.isCharacterDevice(static_cast<HostHandle>(file.value)).value, 0);
  const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(null, 0);
  EXPECT_EQ(host.isCharacterDevice(null).value, 1);
  ::close(null);
  host.close(static_cast<HostHandle>(file.value));
  host.close(static_cast<HostHandle>(drive.value));
}

}  // namespace
}  // namespace trelkova
