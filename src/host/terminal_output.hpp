#pragma once
// The terminal as an output device: whole writes and its size.
#include <string_view>

#include "terminal/terminal_geometry.hpp"

namespace trelkova {

// Writes every byte to fd in one write(2) where the device takes them all,
// going on after partial writes and interruptions. False when the device is
// gone or refuses (hangup, closed pipe).
bool writeAllBytes(int fd, std::string_view bytes);

// The terminal's size in cells; 25 x 80 when it does not tell.
TerminalSize terminalSize(int fd);

}  // namespace trelkova
