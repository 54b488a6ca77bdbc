#pragma once
// The host calls the record-file service makes, as one seam: the real one
// works on the drive folders of the host (host/posix_host_files.hpp),
// tests put their own in to produce each host failure.
//
// A call that fails gives the condition the host layer found its failure to
// be; the service alone decides what that means for the program. Handles are
// the host's; only the seam uses them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace trelkova {

using HostHandle = int;

// What a host call came to, in the terms the record-file service reasons in.
enum class HostCondition : std::uint8_t {
  none,              // the call succeeded
  notFound,          // the named entry is not there
  folderNotFound,    // a folder on the way is not there or is no folder
  alreadyExists,     // a file to be created is there already
  noHandle,          // no free handle, in the process or the whole host
  accessDenied,      // the permissions refuse the access
  sharingViolation,  // busy, locked or would have to wait
  folderFull,        // no room for a new entry, or the quota spent
  writeProtected,    // a read-only medium or file system
  unitUnknown,       // no such device or unit
  driveNotReady,     // no medium in the drive
  unreadableMedium,  // a medium of a kind the host cannot read
  deviceFailure,     // the device reported an input or output error
  other,             // any failure the service has no name for
};

// The outcome of one host call: a handle, a byte count or a flag when
// `condition` is none, else what the failure was.
struct HostResult {
  std::int64_t value = 0;
  HostCondition condition = HostCondition::none;
  bool ok() const { return condition == HostCondition::none; }
};

// The names in a folder, or the condition of a failed listing.
struct HostListing {
  std::vector<std::string> names;
  HostCondition condition = HostCondition::none;
};

enum class HostAccess : std::uint8_t { readWrite, writeOnly, readOnly };

class HostFiles {
 public:
  virtual ~HostFiles() = default;

  // Whether the folder of the drive letter 'A'..'Z' exists.
  virtual bool driveExists(char letter) = 0;
  // The root folder of a drive.
  virtual HostResult openDrive(char letter) = 0;
  // A folder inside an open folder. A name is one component: never empty,
  // ".", ".." or holding '/'. A symbolic link is followed only while it
  // stays inside the drive; one that leads out, nowhere or round in circles
  // fails as the link itself.
  virtual HostResult openFolder(HostHandle folder, const std::string& name) = 0;
  // Every name in an open folder except "." and "..".
  virtual HostListing listFolder(HostHandle folder) = 0;
  // An existing file in an open folder, in the given access, never waiting
  // (for a FIFO's writer, say); links as for folders. Anything but a file or
  // a character device fails as a file that cannot be used.
  virtual HostResult openFile(HostHandle folder, const std::string& name, HostAccess access) = 0;
  // Creates an empty file with normal permissions and gives its handle;
  // fails as alreadyExists when the name is already there.
  virtual HostResult createFile(HostHandle folder, const std::string& name) = 0;
  // Gives the handle back (a file or a folder): none, or what the failure
  // was. The handle is gone afterwards even when the host reports a failure.
  virtual HostCondition close(HostHandle handle) = 0;
  // Positions an open file at offset bytes from its start.
  virtual HostResult seek(HostHandle file, std::uint32_t offset) = 0;
  // Reads up to buffer.size() bytes at the file position into the start of
  // buffer; 0 at the end of the file.
  virtual HostResult read(HostHandle file, std::span<std::uint8_t> buffer) = 0;
  // Whether an open handle is a character device (value 1) or not (0).
  virtual HostResult isCharacterDevice(HostHandle file) = 0;
};

}  // namespace trelkova
