#pragma once
// The run's place on the host: the terminal (or none), the keys, standard
// output, the terminal's modes and the signals, from start to hand-back.
#include <memory>
#include <string>

#include "console/byte_sink.hpp"
#include "console/display.hpp"
#include "console/key_source.hpp"
#include "console/screen_cells.hpp"

namespace trelkova {

// The run cannot start: the text (what the program says, ": " and why) is
// written with a line end and the run ends.
struct StartupFailure {
  std::string text;
};

class HostSession {
 public:
  // Learns whether fds 0 and 1 are terminals, opens the controlling terminal
  // (/dev/tty) when there is one, enters raw mode on it and installs the signal
  // handling. Throws StartupFailure when a terminal is there but cannot be set up.
  static std::unique_ptr<HostSession> start();
  ~HostSession();
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  // The terminal renderer; a headless one when there is no controlling terminal.
  Display* display();
  // Terminal keys when standard input is a terminal, else its bytes.
  KeySource& keys();
  // Non-null exactly when standard output is not a terminal.
  ByteSink* redirectedStdout();
  bool stdinIsConsole() const;
  bool stdoutIsConsole() const;

  // The final hand-back: these cells presented, attributes reset, the cursor
  // shown in the terminal's default shape at (row, column), the terminal's
  // modes restored. Idempotent; the destructor does it too, with the last screen.
  void handBack(const CellGrid& cells, int row, int column);

 private:
  struct Parts;
  HostSession();
  void release();

  std::unique_ptr<Parts> parts_;
};

}  // namespace trelkova
