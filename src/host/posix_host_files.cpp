#include "host/posix_host_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <system_error>
#include <utility>

namespace trelkova {

namespace {

struct ErrnoCondition {
  int error;
  HostCondition condition;
};

// ENOMEDIUM and EMEDIUMTYPE are Linux's own. EWOULDBLOCK is EAGAIN on Linux
// but not everywhere.
constexpr ErrnoCondition kErrnoConditions[] = {
    {ENOENT, HostCondition::notFound},
    {ENOTDIR, HostCondition::folderNotFound},
    {EEXIST, HostCondition::alreadyExists},
    {EMFILE, HostCondition::noHandle},
    {ENFILE, HostCondition::noHandle},
    {EACCES, HostCondition::accessDenied},
    {EPERM, HostCondition::accessDenied},
    {EAGAIN, HostCondition::sharingViolation},
    {EWOULDBLOCK, HostCondition::sharingViolation},
    {EBUSY, HostCondition::sharingViolation},
    {ETXTBSY, HostCondition::sharingViolation},
    {ENOSPC, HostCondition::folderFull},
    {EDQUOT, HostCondition::folderFull},
    {EROFS, HostCondition::writeProtected},
    {ENXIO, HostCondition::unitUnknown},
    {ENODEV, HostCondition::unitUnknown},
    {ENOMEDIUM, HostCondition::driveNotReady},
    {EMEDIUMTYPE, HostCondition::unreadableMedium},
    {EIO, HostCondition::deviceFailure},
};

// A failed call whose errno says nothing is taken for a device failure.
HostResult failure(int error) { return HostResult{0, hostCondition(error != 0 ? error : EIO)}; }
HostResult failure() { return failure(errno); }

// One component below a drive folder; anything else could name a place
// outside the folder it is opened in.
bool isPlainComponent(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

template <typename Call>
int retryInterrupted(Call call) {
  int result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

// What a data file may be: a file, or a character device as the record-file
// service knows them. A FIFO, a socket or a block device is not used: a FIFO
// would wait for a writer, a socket cannot be opened at all.
bool isUsableFile(mode_t mode) { return S_ISREG(mode) || S_ISCHR(mode); }

// The errno of a file that cannot be used as a data file: one the service
// has no name for, so another failure of the open.
constexpr int kUnusableFile = EINVAL;

// Opens an entry that is no link. Never blocks: O_NONBLOCK for the open
// itself, cleared afterwards for the reads. A file is checked for its kind
// before (a socket or a FIFO is not even opened) and after the open.
int openEntry(int folder, const std::string& name, int flags) {
  const bool file = (flags & O_DIRECTORY) == 0;
  struct stat status {};
  if (file && ::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISLNK(status.st_mode) &&
      !isUsableFile(status.st_mode)) {
    errno = kUnusableFile;
    return -1;
  }
  const int fd = retryInterrupted(
      [&] { return ::openat(folder, name.c_str(), flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666); });
  if (fd < 0) return -1;
  if (file && (::fstat(fd, &status) != 0 || !isUsableFile(status.st_mode))) {
    ::close(fd);
    errno = kUnusableFile;
    return -1;
  }
  const int openFlags = ::fcntl(fd, F_GETFL);
  if (openFlags >= 0) ::fcntl(fd, F_SETFL, openFlags & ~O_NONBLOCK);
  return fd;
}

bool isLink(HostHandle folder, const std::string& name) {
  struct stat status {};
  return ::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
}

}  // namespace

HostCondition hostCondition(int error) {
  for (const auto& [listed, condition] : kErrnoConditions) {
    if (listed == error) return condition;
  }
  return HostCondition::other;
}

HostResult PosixHostFiles::openIn(HostHandle folder, const std::string& name, int flags) {
  if (!isPlainComponent(name)) return failure(EINVAL);
  const auto folderPlace = places_.find(folder);
  const int fd = openEntry(folder, name, flags);
  if (fd >= 0) {
    if (folderPlace != places_.end() && (flags & O_DIRECTORY) != 0) {
      DrivePlace place = folderPlace->second;
      place.names.push_back(name);
      places_[fd] = std::move(place);
    }
    return HostResult{fd, HostCondition::none};
  }
  const HostResult refused = failure();
  // A link is followed while it stays inside the drive; one that leads out,
  // nowhere or round in circles is refused as a link always was.
  if (folderPlace == places_.end() || !isLink(folder, name)) return refused;
  FollowedOpen followed = openFollowingLinks(folderPlace->second, name, openEntry, flags);
  if (followed.refused) return refused;
  if (followed.fd < 0) return failure(followed.error);
  if ((flags & O_DIRECTORY) != 0) places_[followed.fd] = std::move(followed.place);
  return HostResult{followed.fd, HostCondition::none};
}

PosixHostFiles::PosixHostFiles(std::string dataRoot) : dataRoot_(std::move(dataRoot)) {}

std::string PosixHostFiles::driveFolder(char letter) const {
  if (dataRoot_.empty() || letter < 'A' || letter > 'Z') return {};
  std::string folder = dataRoot_;
  folder += "/drive_";
  folder += static_cast<char>(letter - 'A' + 'a');
  return folder;
}

bool PosixHostFiles::driveExists(char letter) {
  const std::string folder = driveFolder(letter);
  struct stat status {};
  return !folder.empty() && ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

HostResult PosixHostFiles::openDrive(char letter) {
  const std::string folder = driveFolder(letter);
  if (folder.empty()) return failure(ENODEV);
  // The drive folder itself may be a link placed by whoever set up the tree.
  const int fd =
      retryInterrupted([&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC); });
  if (fd < 0) return failure();
  places_[fd] = DrivePlace{folder, {}};
  return HostResult{fd, HostCondition::none};
}

HostResult PosixHostFiles::openFolder(HostHandle folder, const std::string& name) {
  return openIn(folder, name, O_RDONLY | O_DIRECTORY);
}

HostListing PosixHostFiles::listFolder(HostHandle folder) {
  HostListing listing;
  // The directory stream owns a handle of its own; the caller keeps `folder`.
  const int fd = retryInterrupted([&] { return ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0) {
    listing.condition = failure().condition;
    return listing;
  }
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    listing.condition = failure().condition;
    ::close(fd);
    return listing;
  }
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      if (errno != 0) listing.condition = failure().condition;
      break;
    }
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") listing.names.emplace_back(name);
  }
  ::closedir(dir);
  if (listing.condition != HostCondition::none) listing.names.clear();
  return listing;
}

HostResult PosixHostFiles::openFile(HostHandle folder, const std::string& name, HostAccess access) {
  int flags = O_RDONLY;
  if (access == HostAccess::readWrite) flags = O_RDWR;
  if (access == HostAccess::writeOnly) flags = O_WRONLY;
  return openIn(folder, name, flags);
}

HostResult PosixHostFiles::createFile(HostHandle folder, const std::string& name) {
  // O_EXCL: an existing file is never truncated, and a link is never followed.
  if (!isPlainComponent(name)) return failure(EINVAL);
  const int fd = retryInterrupted([&] {
    return ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
  });
  if (fd < 0) return failure();
  return HostResult{fd, HostCondition::none};
}

HostCondition PosixHostFiles::close(HostHandle handle) {
  places_.erase(handle);
  // Linux gives the descriptor back even when close is interrupted.
  if (::close(handle) < 0 && errno != EINTR) return failure().condition;
  return HostCondition::none;
}

HostResult PosixHostFiles::seek(HostHandle file, std::uint32_t offset) {
  if (::lseek(file, static_cast<off_t>(offset), SEEK_SET) < 0) return failure();
  return HostResult{offset, HostCondition::none};
}

HostResult PosixHostFiles::read(HostHandle file, std::span<std::uint8_t> buffer) {
  ssize_t count;
  do {
    count = ::read(file, buffer.data(), buffer.size());
  } while (count < 0 && errno == EINTR);
  if (count < 0) return failure();
  return HostResult{count, HostCondition::none};
}

HostResult PosixHostFiles::isCharacterDevice(HostHandle file) {
  struct stat status {};
  if (::fstat(file, &status) < 0) return failure();
  return HostResult{S_ISCHR(status.st_mode) ? 1 : 0, HostCondition::none};
}

std::string dataRootBeside(const std::string& executable) {
  if (executable.empty()) return {};
  std::error_code error;
  const std::filesystem::path file = std::filesystem::canonical(executable, error);
  if (error || !std::filesystem::is_regular_file(file, error) || error) return {};
  return (file.parent_path().parent_path() / "share" / "trelkova").string();
}

std::string firstDataRoot(const std::vector<std::string>& executables) {
  for (const std::string& executable : executables) {
    std::string root = dataRootBeside(executable);
    if (!root.empty()) return root;
  }
  return {};
}

std::string programDataRoot() {
  // Without /proc, the path the executable was started under, which a
  // relative one names from the start directory: the run never changes it.
  // NOLINTNEXTLINE(performance-no-int-to-ptr): getauxval gives the path's address as an integer
  const auto* startedAs = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
  return firstDataRoot({"/proc/self/exe", startedAs != nullptr ? startedAs : ""});
}

}  // namespace trelkova
