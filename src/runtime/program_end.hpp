#pragma once
// How a run ends: the failure report, the break report and the orderly end
// share one end sequence that closes the files, waits for a key where a
// message was shown, and yields the exit status. What the sequence needs of
// the screen, the keyboard and the files is handed to it as operations, so
// that this layer depends on nothing above it.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/call_place.hpp"

namespace trelkova {

inline constexpr std::string_view kModuleName = "TRELKOVA";

struct EndServices {
  // Console text, on the screen at its cursor or to a redirected standard output.
  std::function<void(std::string_view)> writeConsoleText;
  std::function<void()> closeAllFiles;
  // Everything written so far made visible: the screen and a redirected output.
  std::function<void()> flush;
  std::function<void()> discardWaitingKeys;
  std::function<void()> waitAnyKey;
  // A message is waited on only where both standard input and output are the console.
  bool waitsForKey = true;
  // Long enough that keys typed just before a failure are discarded with the rest.
  std::chrono::milliseconds pauseBeforeKeyWait{250};
};

// The report line of a failure, with its line ends: "\r\n<message> in module
// TRELKOVA at address BBBB:PPPP\r\n".
std::string failureReport(int errorNumber, CallPlace place);

// Runs body, which ends the run by throwing (RuntimeFailure or ProgramEnding),
// then the matching end sequence; returns the exit status.
int runToEnd(const EndServices& end, const std::function<void()>& body);

}  // namespace trelkova
