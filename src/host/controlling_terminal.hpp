#pragma once
// The terminal the screen is drawn on: the controlling terminal of the run.

namespace trelkova {

struct TerminalHandle {
  int fd = -1;         // -1: there is no controlling terminal to draw on
  bool owned = false;  // opened here and closed at the end; else a standard descriptor
};

// /dev/tty on a descriptor of its own. When that cannot be opened (no free
// descriptor, say), a standard descriptor already open on the controlling
// terminal for writing: output, then error, then input.
TerminalHandle openControllingTerminal();

}  // namespace trelkova
