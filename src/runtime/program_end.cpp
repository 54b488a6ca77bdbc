#include "runtime/program_end.hpp"

#include <cstdio>
#include <new>
#include <thread>

#include "runtime/call_place.hpp"
#include "runtime/runtime_error.hpp"

namespace trelkova {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

enum class Ending { orderly, failure, onBreak };

// Closing can fail in its own right; the run is ending either way.
void closeAllQuietly(const EndServices& end) {
  try {
    end.closeAllFiles();
  } catch (const RuntimeFailure&) {
  }
}

int endSequence(const EndServices& end, Ending ending, int exitStatus) {
  closeAllQuietly(end);
  if (ending != Ending::orderly && end.waitsForKey) {
    end.writeConsoleText(kLineEnd);
    end.writeConsoleText("Hit any key to return to system");
    end.flush();
    std::this_thread::sleep_for(end.pauseBeforeKeyWait);
    end.discardWaitingKeys();
    end.waitAnyKey();
    // Such as the second code of an extended key.
    end.discardWaitingKeys();
    end.writeConsoleText(kLineEnd);
  }
  end.flush();
  return exitStatus;
}

int endAfterFailure(const EndServices& end, int errorNumber) {
  end.writeConsoleText(failureReport(errorNumber, currentCallPlace()));
  return endSequence(end, Ending::failure, 255);
}

int endAfterBreak(const EndServices& end) {
  end.discardWaitingKeys();
  end.writeConsoleText("*Break*");
  return endSequence(end, Ending::onBreak, 0);
}

}  // namespace

std::string failureReport(int errorNumber, CallPlace place) {
  char location[16];
  std::snprintf(location, sizeof location, "%04X:%04X", place.block, place.position);
  std::string report;
  report += kLineEnd;
  report += errorMessage(errorNumber);
  report += " in ";
  report += "module ";
  report += kModuleName;
  report += " at address ";
  report += location;
  report += kLineEnd;
  return report;
}

int runToEnd(const EndServices& end, const std::function<void()>& body) {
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
