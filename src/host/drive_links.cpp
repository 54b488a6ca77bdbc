#include "host/drive_links.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <optional>

#include "console/text.hpp"

namespace trelkova {

namespace {

// The folders walked so far, from the drive's root down; closed at the end.
class FolderStack {
 public:
  ~FolderStack() {
    for (int fd : fds_) ::close(fd);
  }
  bool empty() const { return fds_.empty(); }
  int top() const { return fds_.back(); }
  std::size_t depth() const { return fds_.size(); }
  void push(int fd) { fds_.push_back(fd); }
  void pop() {
    ::close(fds_.back());
    fds_.pop_back();
  }

 private:
  std::vector<int> fds_;
};

int openFolderIn(int folder, const std::string& name) {
  int fd;
  do {
    fd = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

std::optional<std::string> findIgnoringCase(int folder, const std::string& name) {
  const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return std::nullopt;
  }
  std::optional<std::string> match;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string candidate = entry->d_name;
    if (candidate == "." || candidate == "..") continue;
    if (textEqualsIgnoringCase(candidate, name) && (!match || candidate < *match)) match = candidate;
  }
  ::closedir(dir);
  return match;
}

std::optional<std::string> readLink(int folder, const std::string& name) {
  std::string target(4096, '\0');
  const ssize_t length = ::readlinkat(folder, name.c_str(), target.data(), target.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return std::nullopt;
  target.resize(static_cast<std::size_t>(length));
  return target;
}

// The components of a link's target, in order.
std::vector<std::string> componentsOf(const std::string& target) {
  std::vector<std::string> components;
  std::size_t start = 0;
  while (start <= target.size()) {
    const std::size_t end = std::min(target.find('/', start), target.size());
    if (end > start) components.push_back(target.substr(start, end - start));
    start = end + 1;
  }
  return components;
}

struct Component {
  std::string name;
  bool fromLink;  // from a link's target: matched without regard to case
};

}  // namespace

FollowedOpen openFollowingLinks(const DrivePlace& place, const std::string& name,
                                int (*openEntry)(int folder, const std::string& name, int flags), int flags) {
  FollowedOpen result;
  result.refused = true;
  FolderStack folders;
  const int root = ::open(place.driveFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (root < 0) return result;
  folders.push(root);
  std::vector<std::string> names;
  for (const std::string& folder : place.names) {
    const int fd = openFolderIn(folders.top(), folder);
    if (fd < 0) return result;
    folders.push(fd);
    names.push_back(folder);
  }

  std::deque<Component> left{{name, false}};
  int links = 0;
  while (!left.empty()) {
    Component component = std::move(left.front());
    left.pop_front();
    if (component.name == ".") continue;
    if (component.name == "..") {
      if (names.empty()) return result;  // above the drive's root
      folders.pop();
      names.pop_back();
      continue;
    }
    struct stat status {};
    if (::fstatat(folders.top(), component.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT || !component.fromLink) return result;
      const auto match = findIgnoringCase(folders.top(), component.name);
      if (!match || ::fstatat(folders.top(), match->c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return result;
      component.name = *match;
    }
    if (S_ISLNK(status.st_mode)) {
      const auto target = readLink(folders.top(), component.name);
      if (++links > kMaxFollowedLinks || !target || target->front() == '/') return result;
      const std::vector<std::string> parts = componentsOf(*target);
      for (auto part = parts.rbegin(); part != parts.rend(); ++part) left.push_front(Component{*part, true});
      continue;
    }
    if (!left.empty()) {
      const int fd = openFolderIn(folders.top(), component.name);
      if (fd < 0) return result;
      folders.push(fd);
      names.push_back(component.name);
      continue;
    }
    // What the links lead to: its own open decides.
    result.refused = false;
    result.fd = openEntry(folders.top(), component.name, flags);
    result.error = result.fd < 0 ? (errno != 0 ? errno : EIO) : 0;
    names.push_back(component.name);
    result.place = DrivePlace{place.driveFolder, std::move(names)};
    return result;
  }
  // The links ended at a folder already walked ("." or ".." last).
  return result;
}

}  // namespace trelkova
