#pragma once
// Raw mode of the terminal, for the whole run.
#include <termios.h>

namespace trelkova {

// The modes of the run, made from the ones found at start.
termios rawModeOf(const termios& original);

struct TerminalModes {
  int fd = -1;
  termios original{};
  termios raw{};
  bool active = false;
};

// Sets raw mode on fd and registers its undo for the signal endings at once.
// False when the terminal's modes cannot be read or set.
bool enterRawMode(int fd, TerminalModes& modes);

// The modes found at start back again; does nothing when not active.
void leaveRawMode(TerminalModes& modes);

}  // namespace trelkova
