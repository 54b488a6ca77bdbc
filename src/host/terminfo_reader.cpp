#include "host/terminfo_reader.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "terminal/terminfo_entry_check.hpp"

// The terminfo library's header defines many short macros (lines, columns,
// clear, ...): it comes last, and only the functions are used.
#include <term.h>

namespace trelkova {

namespace {

constexpr const char* kSystemFolders[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
constexpr const char* kDefaultFolder = "/usr/share/terminfo";

// A name the library would look up at all: no path, no dot folder.
bool isEntryName(const std::string& name) {
  return !name.empty() && name.size() <= 255 && name.find('/') == std::string::npos && name != "." && name != "..";
}

// Reads a regular file of at most `limit` bytes (one more tells it is larger);
// 0, or the errno of the failure (EINVAL: no regular file). O_NONBLOCK: a
// FIFO swapped in after the stat is not waited on.
int readSmallFile(const std::string& path, std::size_t limit, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat status {};
  int failure = ::fstat(fd, &status) != 0 ? errno : S_ISREG(status.st_mode) ? 0 : EINVAL;
  bytes.assign(limit + 1, '\0');
  std::size_t have = 0;
  while (failure == 0 && have < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failure = errno;
    if (n <= 0) break;
    have += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(have);
  return failure;
}

enum class Found : std::uint8_t { nothing, sound, refused };

// The first file named term in the folders, as the library takes it: a sound
// entry, or refused (not regular, or not sound). `folder` is where it is.
Found findEntry(const std::string& term, std::string& folder) {
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(term[0]));
  const TerminfoEnvironment environment{::getenv("TERMINFO"), ::getenv("HOME"), ::getenv("TERMINFO_DIRS"),
                                        ::getuid() == ::geteuid() && ::getgid() == ::getegid()};
  for (const std::string& candidate : terminfoFolders(environment)) {
    for (const std::string& sub : {std::string(1, term[0]), std::string(hex)}) {
      std::string path = candidate;
      path.append("/").append(sub).append("/").append(term);
      struct stat status {};
      if (::stat(path.c_str(), &status) != 0) continue;
      // A FIFO, a device or a link to the terminal is never opened: reading
      // it would wait for a writer, or take the user's keys.
      if (!S_ISREG(status.st_mode)) return Found::refused;
      std::string bytes;
      if (const int failure = readSmallFile(path, kLargestCompiledEntry, bytes); failure != 0) {
        if (failure == EACCES || failure == EPERM) continue;  // the library passes over it as well
        return Found::refused;
      }
      if (!compiledEntryFault(bytes).empty()) return Found::refused;
      folder = candidate;
      return Found::sound;
    }
  }
  return Found::nothing;
}

// Sets an environment variable for the life of this value, then restores it.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Leaves the terminfo library with no terminal loaded.
void forgetLoadedEntry() {
  if (cur_term) {
    TERMINAL* loaded = set_curterm(nullptr);
    del_curterm(loaded);
  }
}

void gather(const char* name, TerminfoEntry& entry) {
  if (tigetflag(name) > 0) entry.flags.emplace(name);
  if (const int n = tigetnum(name); n >= 0) entry.numbers.emplace(name, n);
  const char* s = tigetstr(name);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): (char*)-1 is the library's "no string capability"
  if (s != nullptr && s != reinterpret_cast<const char*>(-1)) entry.strings.emplace(name, s);
}

}  // namespace

std::vector<std::string> terminfoFolders(const TerminfoEnvironment& environment) {
  std::vector<std::string> folders;
  if (environment.trusted) {
    if (environment.terminfo && *environment.terminfo) folders.emplace_back(environment.terminfo);
    if (environment.home && *environment.home) folders.push_back(std::string(environment.home) + "/.terminfo");
    if (environment.terminfoDirs) {
      const std::string dirs = environment.terminfoDirs;
      std::size_t from = 0;
      while (from <= dirs.size()) {
        std::size_t end = dirs.find(':', from);
        if (end == std::string::npos) end = dirs.size();
        const std::string folder = dirs.substr(from, end - from);
        folders.push_back(folder.empty() ? std::string(kDefaultFolder) : folder);
        from = end + 1;
      }
    }
  }
  for (const char* folder : kSystemFolders) folders.emplace_back(folder);
  return folders;
}

namespace {

std::optional<TerminfoEntry> readOnThisThread(const std::string& term) {
  std::string folder;
  if (findEntry(term, folder) != Found::sound) return std::nullopt;

  forgetLoadedEntry();
  int loaded = -1;
  int status = 0;
  {
    // The library looks in $TERMINFO first: there it finds the file just
    // checked, whatever else its search would have met.
    const ScopedVariable only("TERMINFO", folder);
    // The entry only: the terminal's size comes from the terminal itself, so
    // the library is given a descriptor that is no terminal.
    const int quiet = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    loaded = setupterm(term.c_str(), quiet >= 0 ? quiet : STDERR_FILENO, &status);
    if (quiet >= 0) ::close(quiet);
  }
  if (loaded != 0 || status != 1 || !cur_term) {
    forgetLoadedEntry();
    return std::nullopt;
  }

  TerminfoEntry entry;
  for (int i = 0; boolnames[i]; ++i) gather(boolnames[i], entry);
  for (int i = 0; numnames[i]; ++i) gather(numnames[i], entry);
  for (int i = 0; strnames[i]; ++i) gather(strnames[i], entry);
  const TERMTYPE& type = cur_term->type;
  const int extended = type.ext_Booleans + type.ext_Numbers + type.ext_Strings;
  for (int i = 0; i < extended; ++i) {
    if (type.ext_Names && type.ext_Names[i]) gather(type.ext_Names[i], entry);
  }
  forgetLoadedEntry();
  return entry;
}

// The terminfo library reads an entry with buffers on the stack (the largest
// entry, several paths): about 116 KiB. It reads on a thread of its own, with
// a stack of that size and more, so that the program's own stack need only be
// what its screens take.
constexpr std::size_t kReadingStackSize = 512 * 1024;

struct Reading {
  const std::string* term;
  std::optional<TerminfoEntry> entry;
};

void* readEntry(void* argument) {
  auto* reading = static_cast<Reading*>(argument);
  try {
    reading->entry = readOnThisThread(*reading->term);
  } catch (...) {
    reading->entry.reset();  // out of memory: the built-in family
  }
  return nullptr;
}

}  // namespace

std::optional<TerminfoEntry> readTerminfoEntry(const std::string& term) {
  if (!isEntryName(term)) return std::nullopt;
  Reading reading{&term, std::nullopt};
  pthread_attr_t attributes;
  bool started = false;
  pthread_t reader{};
  if (::pthread_attr_init(&attributes) == 0) {
    started = ::pthread_attr_setstacksize(&attributes, kReadingStackSize) == 0 &&
              ::pthread_create(&reader, &attributes, readEntry, &reading) == 0;
    ::pthread_attr_destroy(&attributes);
  }
  if (!started) return readOnThisThread(term);  // no thread to be had: on this stack, as it comes
  ::pthread_join(reader, nullptr);
  return std::move(reading.entry);
}

}  // namespace trelkova
