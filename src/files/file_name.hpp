#pragma once
// Names of record files: a name as the program gives it becomes the full
// upper-case name "D:\FOLDER\NAME.EXT" the file table keeps.
#include <vector>

#include "console/text.hpp"
#include "files/host_files.hpp"

namespace trelkova {

inline constexpr char kCurrentDrive = 'C';
// The current directory of every drive is its root.

// The longest resolved name, drive and colon included.
inline constexpr std::size_t kMaxPathLength = 129;

struct ResolvedName {
  Text path;                   // "C:\TRELKOVA\FXDICREG.DAT"
  char drive = kCurrentDrive;  // 'A'..'Z'
  std::vector<Text> folders;   // from the root down: {"TRELKOVA"}
  Text fileName;               // "FXDICREG.DAT"
};

// Resolves name: the drive (its letter, else the current drive), the current
// directory for a name not starting with "\" or "/", upper case for a-z,
// "." and "..", a base name of at most 8 and an extension of at most 3
// characters. Raises 68 for a drive that does not exist and 64 for a bad
// name (a forbidden character, a wildcard, a misplaced full stop, ".." above
// the root, an empty component, no file name, more than 129 characters).
ResolvedName resolveFileName(TextView name, HostFiles& host);

}  // namespace trelkova
