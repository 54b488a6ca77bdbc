#include "host/controlling_terminal.hpp"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace trelkova {

TerminalHandle openControllingTerminal() {
  int fd;
  do {
    fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) return TerminalHandle{fd, true};

  // A terminal is the controlling one when it belongs to this session.
  const pid_t session = ::getsid(0);
  for (const int candidate : {STDOUT_FILENO, STDERR_FILENO, STDIN_FILENO}) {
    if (::isatty(candidate) != 1 || ::tcgetsid(candidate) != session) continue;
    const int flags = ::fcntl(candidate, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) continue;
    return TerminalHandle{candidate, false};
  }
  return {};
}

}  // namespace trelkova
