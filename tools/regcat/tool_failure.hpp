#pragma once
// How regcat fails: every fault throws a ToolFailure that unwinds to the one
// place in runRegcat that prints it and turns it into the exit status.
#include <string>
#include <string_view>

namespace trelkova {

enum ToolExitStatus : int {
  exitSuccess = 0,
  exitBadData = 1,   // bad input data, or a file that cannot be read or written
  exitBadUsage = 2,  // a command line regcat does not understand
};

struct ToolFailure {
  int exitStatus;
  std::string message;
};

// Ends the command with exit status 1.
[[noreturn]] void failData(std::string message);
// Ends the command with exit status 2.
[[noreturn]] void failUsage(std::string message);

// A text as a message shows it: whole when short, else its start, "..." and
// its length in bytes, so that a huge input never floods the terminal; its
// control bytes and invalid UTF-8 escaped (escapedForMessage).
std::string cutForMessage(std::string_view text);
// The same in double quotes: "7805".
std::string quotedForMessage(std::string_view text);

// A text safe to print on a terminal: well-formed UTF-8 stays as it is, but
// each control character (C0, DEL, and C1 from U+0080 to U+009F) and each
// byte of invalid UTF-8 is shown as \xHH, so that no input can clear the
// screen or retitle the window. Line ends are escaped too unless kept.
std::string escapedForMessage(std::string_view text, bool keepLineEnds = false);

}  // namespace trelkova
