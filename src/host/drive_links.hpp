#pragma once
// Symbolic links inside a drive folder, followed by hand: one component at a
// time, each opened with O_NOFOLLOW relative to the folder before it, and ".."
// taken back along the way walked, so that nothing outside the drive folder is
// ever opened, whatever the links say and however the tree changes meanwhile.
#include <string>
#include <vector>

namespace trelkova {

// A folder below a drive folder: the real names from the drive's root down.
struct DrivePlace {
  std::string driveFolder;
  std::vector<std::string> names;
};

// At most this many links are followed in one open; a loop ends there.
inline constexpr int kMaxFollowedLinks = 40;

struct FollowedOpen {
  int fd = -1;
  int error = 0;         // the errno of the open of what the links lead to
  bool refused = false;  // the links lead out of the drive, nowhere, or round
  DrivePlace place;      // where the opened entry stands, itself included
};

// Opens the link `name` in the folder at `place` with `flags` (O_NOFOLLOW and
// O_CLOEXEC are added), following it and every link it leads to. A component
// of a link's target that is not there exactly is matched without regard to
// letter case, the first in byte order. An absolute target leads out.
// `openEntry` opens the final entry in its folder, so that the caller's own
// checks apply to what the links lead to.
FollowedOpen openFollowingLinks(const DrivePlace& place, const std::string& name,
                                int (*openEntry)(int folder, const std::string& name, int flags), int flags);

}  // namespace trelkova
