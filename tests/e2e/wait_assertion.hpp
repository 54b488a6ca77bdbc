#pragma once
// A wait of the session as a GoogleTest assertion: its failure message says
// what was awaited and shows the screen.
#include <gtest/gtest.h>

#include "e2e/harness/pty_session.hpp"

namespace trelkova::e2e {

inline ::testing::AssertionResult asAssertion(const WaitResult& result) {
  if (result) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << result.description;
}

}  // namespace trelkova::e2e
