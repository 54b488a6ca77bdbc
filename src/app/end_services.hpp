#pragma once
// The end sequence's operations on this program's console and files.
#include "console/byte_sink.hpp"
#include "console/keyboard.hpp"
#include "console/text_screen.hpp"
#include "files/record_files.hpp"
#include "runtime/program_end.hpp"

namespace trelkova {

struct ConsoleStreams {
  ByteSink* redirectedStdout = nullptr;  // non-null when standard output is not the console
  bool stdinIsConsole = true;
  bool stdoutIsConsole = true;
};

// Report text is plain console text: on the screen it starts at the cursor and
// keeps the colours of the cells it lands on; a redirected standard output gets
// it as bytes.
EndServices consoleEndServices(TextScreen& screen, Keyboard& keyboard, FileTable& files, ConsoleStreams streams);

}  // namespace trelkova
