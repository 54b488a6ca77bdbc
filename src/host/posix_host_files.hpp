#pragma once
// The record-file service's host calls over POSIX: drive X: is the folder
// <data root>/drive_x. Below a drive folder every component is opened on its
// own with O_NOFOLLOW, relative to the folder before it, and a symbolic link
// is followed by hand only while it stays inside the drive (drive_links.hpp),
// so no name and no link can lead outside it. No open ever blocks.
#include <map>
#include <string>
#include <vector>

#include "files/host_files.hpp"
#include "host/drive_links.hpp"

namespace trelkova {

class PosixHostFiles : public HostFiles {
 public:
  // dataRoot holds the drive folders; an empty one holds no drive.
  explicit PosixHostFiles(std::string dataRoot);

  bool driveExists(char letter) override;
  HostResult openDrive(char letter) override;
  HostResult openFolder(HostHandle folder, const std::string& name) override;
  HostListing listFolder(HostHandle folder) override;
  HostResult openFile(HostHandle folder, const std::string& name, HostAccess access) override;
  HostResult createFile(HostHandle folder, const std::string& name) override;
  HostCondition close(HostHandle handle) override;
  HostResult seek(HostHandle file, std::uint32_t offset) override;
  HostResult read(HostHandle file, std::span<std::uint8_t> buffer) override;
  HostResult isCharacterDevice(HostHandle file) override;

  // The host folder of a drive letter, "" for a letter outside A..Z.
  std::string driveFolder(char letter) const;

 private:
  HostResult openIn(HostHandle folder, const std::string& name, int flags);

  std::string dataRoot_;
  // Where each open folder stands, for the links inside it.
  std::map<HostHandle, DrivePlace> places_;
};

// What a host call's errno means to the record-file service; a failure it
// has no name for is `other`.
HostCondition hostCondition(int error);

// <folder of the executable>/../share/trelkova, from the executable's own
// path with every link resolved (/proc/self/exe, else the path it was
// started under); "" when the host cannot tell that path.
std::string programDataRoot();

// The data root beside one executable path, every link resolved; "" when the
// path does not lead to a regular file.
std::string dataRootBeside(const std::string& executable);
// The data root beside the first of the paths that leads to a file.
std::string firstDataRoot(const std::vector<std::string>& executables);

}  // namespace trelkova
