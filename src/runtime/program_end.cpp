#include "runtime/program_end.hpp"

#include <cstdio>
#include <new>
#include <thread>

#include "runtime/call_place.hpp"
#include "runtime/runtime_error.hpp"

namespace trelkova {

namespace {

constexpr std::string_view lineEnd = "\r\n";

enum class Ending { orderly, failure, onBreak };

// Report text is plain console text: on the screen it starts at the cursor
// and keeps the colours of the cells it lands on; a redirected standard
// output gets it as bytes.
void writeConsoleText(EndServices& end, TextView text) {
  if (end.redirectedStdout != nullptr) {
    end.redirectedStdout->write(text);
  } else {
    end.screen.writeConsoleText(text);
  }
}

// Closing can fail in its own right; the run is ending either way.
void closeAllQuietly(FileTable& files) {
  try {
    files.closeAllFiles();
  } catch (const RuntimeFailure&) {
  }
}

int endSequence(EndServices& end, Ending ending, int exitStatus) {
  closeAllQuietly(end.files);
  if (ending != Ending::orderly && end.stdinIsConsole && end.stdoutIsConsole) {
    writeConsoleText(end, lineEnd);
    writeConsoleText(end, "Hit any key to return to system");
    end.screen.flush();
    std::this_thread::sleep_for(end.pauseBeforeKeyWait);
    end.keyboard.discardWaiting();
    end.keyboard.waitAnyKey();
    // Such as the second code of an extended key.
    end.keyboard.discardWaiting();
    writeConsoleText(end, lineEnd);
  }
  if (end.redirectedStdout != nullptr) end.redirectedStdout->flush();
  end.screen.flush();
  return exitStatus;
}

int endAfterFailure(EndServices& end, int errorNumber) {
  writeConsoleText(end, failureReport(errorNumber, currentCallPlace()));
  return endSequence(end, Ending::failure, 255);
}

int endAfterBreak(EndServices& end) {
  end.keyboard.discardWaiting();
  writeConsoleText(end, "*Break*");
  return endSequence(end, Ending::onBreak, 0);
}

}  // namespace

Text failureReport(int errorNumber, CallPlace place) {
  char location[16];
  std::snprintf(location, sizeof location, "%04X:%04X", place.block, place.position);
  Text report;
  report += lineEnd;
  report += errorMessage(errorNumber);
  report += " in ";
  report += "module ";
  report += moduleName;
  report += " at address ";
  report += location;
  report += lineEnd;
  return report;
}

int runToEnd(EndServices& end, const std::function<void()>& body) {
  int failure = 0;
  try {
    body();
    return endSequence(end, Ending::orderly, 0);
  } catch (const RuntimeFailure& f) {
    failure = f.errorNumber;
  } catch (const ProgramEnding& e) {
    if (e.kind == ProgramEnding::onBreak) return endAfterBreak(end);
    return endSequence(end, Ending::orderly, 0);
  } catch (const std::bad_alloc&) {
    failure = errOutOfMemory;
  }
  // The key wait of the report can meet a failure of its own (the end of
  // redirected input); the run ends with the first one's status regardless.
  try {
    return endAfterFailure(end, failure);
  } catch (const RuntimeFailure&) {
    return 255;
  } catch (const ProgramEnding&) {
    return 255;
  }
}

}  // namespace trelkova
