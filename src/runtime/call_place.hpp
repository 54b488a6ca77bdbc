#pragma once
// Which call of the top level of runProgram is running: the failure report
// names it as its location, and the program-state reset may only run there.
#include <cstdint>

namespace trelkova {

struct CallPlace {
  std::uint16_t block = 0;
  std::uint16_t position = 0;
};

// Set by runProgram before each call it makes.
void setCallPlace(CallPlace place);
CallPlace currentCallPlace();

// True while runProgram itself is running, false inside a screen it called.
bool atTopLevel();

// Marks the span of a screen call of runProgram (not top level while it lives).
class ScreenCall {
 public:
  explicit ScreenCall(CallPlace place);
  ~ScreenCall();
  ScreenCall(const ScreenCall&) = delete;
  ScreenCall& operator=(const ScreenCall&) = delete;
};

}  // namespace trelkova
