#pragma once
// How a run ends: the failure report, the break report and the orderly end
// share one end sequence that closes the files, waits for a key where a
// message was shown, and yields the exit status.
#include <chrono>
#include <functional>

#include "console/byte_sink.hpp"
#include "console/keyboard.hpp"
#include "console/text_screen.hpp"
#include "files/record_files.hpp"
#include "runtime/call_place.hpp"

namespace trelkova {

inline constexpr std::string_view moduleName = "TRELKOVA";

struct EndServices {
  TextScreen& screen;
  Keyboard& keyboard;
  FileTable& files;
  ByteSink* redirectedStdout;  // non-null when standard output is not the console
  bool stdinIsConsole;
  bool stdoutIsConsole;
  // Long enough that keys typed just before a failure are discarded with the rest.
  std::chrono::milliseconds pauseBeforeKeyWait{250};
};

// The report line of a failure, with its line ends: "\r\n<message> in module
// TRELKOVA at address BBBB:PPPP\r\n".
Text failureReport(int errorNumber, CallPlace place);

// Runs body, which ends the run by throwing (RuntimeFailure or ProgramEnding),
// then the matching end sequence; returns the exit status.
int runToEnd(EndServices& end, const std::function<void()>& body);

}  // namespace trelkova
