#pragma once
// What the display and the key reader do when the terminal is gone under a
// write or a read (a failed write, end of file or EIO: a hangup that may come
// before its SIGHUP, or without one). They only report it; the session, which
// knows what a hangup ends, decides in one place.
#include <cstdlib>

namespace trelkova {

// Ends the run; never returns.
using TerminalGone = void (*)();

// Reports the terminal gone; should the handler return, the run still ends.
[[noreturn]] inline void reportTerminalGone(TerminalGone gone) {
  gone();
  std::abort();
}

}  // namespace trelkova
