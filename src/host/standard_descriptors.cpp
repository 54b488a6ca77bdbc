#include "host/standard_descriptors.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace trelkova {

namespace {

// Something harmless to hold the number: /dev/null, else the root folder,
// which cannot be written and reads as an error.
int openPlaceholder() {
  int fd;
  do {
    fd = ::open("/dev/null", O_RDWR | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) fd = ::open("/", O_RDONLY | O_DIRECTORY);
  return fd;
}

}  // namespace

void openClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free number is taken, which is this one while the ones
    // below it are open; dup2 in case it is not.
    const int opened = openPlaceholder();
    if (opened < 0 || opened == fd) continue;
    ::dup2(opened, fd);
    ::close(opened);
  }
}

}  // namespace trelkova
