#include "files/file_name.hpp"

#include <algorithm>
#include <utility>

#include "runtime/runtime_error.hpp"

namespace trelkova {

namespace {

constexpr std::size_t kMaxBaseName = 8;
constexpr std::size_t kMaxExtension = 3;

// Characters no name may hold, besides the control characters: the eleven
// separators of the command line and the two wildcards.
constexpr TextView kForbiddenCharacters = "\"+,:;<=>[]|*?";

bool isSeparator(char c) { return c == '\\' || c == '/'; }
bool isLowerLetter(char c) { return c >= 'a' && c <= 'z'; }
bool isLetter(char c) { return isLowerLetter(c) || (c >= 'A' && c <= 'Z'); }
char toUpperLetter(char c) { return isLowerLetter(c) ? static_cast<char>(c - 'a' + 'A') : c; }

bool isForbidden(char c) {
  return static_cast<unsigned char>(c) < 32 || kForbiddenCharacters.find(c) != TextView::npos;
}

// One component in upper case and in the 8.3 form: after the 8th character
// of a base name a full stop is put in, and what follows is the extension,
// which keeps 3 characters. A second full stop, or one that starts the
// component, is misplaced. A full stop with nothing after it ends the name.
Text shapeComponent(TextView component) {
  Text shaped;
  std::size_t baseLength = 0;
  std::size_t extensionLength = 0;
  bool inExtension = false;
  for (const char original : component) {
    if (isForbidden(original)) raiseRuntimeError(errBadFileName);
    const char c = toUpperLetter(original);
    if (c == '.') {
      if (inExtension || baseLength == 0) raiseRuntimeError(errBadFileName);
      shaped += '.';
      inExtension = true;
      continue;
    }
    if (!inExtension) {
      if (baseLength < kMaxBaseName) {
        shaped += c;
        ++baseLength;
        continue;
      }
      shaped += '.';
      inExtension = true;
    }
    if (extensionLength < kMaxExtension) {
      shaped += c;
      ++extensionLength;
    }
  }
  if (inExtension && extensionLength == 0) shaped.pop_back();
  return shaped;
}

}  // namespace

ResolvedName resolveFileName(TextView name, HostFiles& host) {
  ResolvedName resolved;
  TextView rest = name;
  if (name.size() >= 2 && name[1] == ':' && isLetter(name[0])) {
    resolved.drive = toUpperLetter(name[0]);
    rest.remove_prefix(2);
  }
  if (!host.driveExists(resolved.drive)) raiseRuntimeError(errDeviceUnavailable);

  // A name from the root and a name under the current directory (the root)
  // come to the same thing.
  if (!rest.empty() && isSeparator(rest.front())) rest.remove_prefix(1);

  // Every piece between separators is a component; an empty one (doubled
  // separators, a name ending in one, "C:" alone) names nothing.
  std::vector<Text> components;
  for (;;) {
    const std::size_t end = std::min(rest.find_first_of("\\/"), rest.size());
    const TextView component = rest.substr(0, end);
    if (component.empty()) raiseRuntimeError(errBadFileName);
    if (component == "..") {
      if (components.empty()) raiseRuntimeError(errBadFileName);
      components.pop_back();
    } else if (component != ".") {
      components.push_back(shapeComponent(component));
    }
    if (end == rest.size()) break;
    rest.remove_prefix(end + 1);
  }
  // What is left is a folder ("C:\TRELKOVA\.."), not a file.
  if (components.empty()) raiseRuntimeError(errBadFileName);

  resolved.path += resolved.drive;
  resolved.path += ':';
  for (const Text& component : components) {
    resolved.path += '\\';
    resolved.path += component;
  }
  if (resolved.path.size() > kMaxPathLength) raiseRuntimeError(errBadFileName);

  resolved.fileName = std::move(components.back());
  components.pop_back();
  resolved.folders = std::move(components);
  return resolved;
}

}  // namespace trelkova
