// Terminals of other sizes: the 80 x 25 screen takes their top-left corner,
// a smaller one shows what fits, and a resize repaints the whole screen.
#include <csignal>

#include <gtest/gtest.h>

#include "e2e/program_steps.hpp"

namespace trelkova::e2e {
namespace {

TEST(TerminalSize, ASmallerTerminalShowsWhatFitsAndAResizeRepaintsEverything) {
  SessionOptions options;
  options.rows = 20;
  options.columns = 60;
  PtySession s(options);
  ASSERT_TRUE(waitForScreen(s, titleScreen(), std::nullopt, "the part of the title screen that fits"));

  // Typed where the terminal cannot show it; a resize shows it.
  s.sendKeys("abc");
  ExpectedScreen screen = titleScreen();
  screen.put(25, 55, "abc", brightWhite, blue);
  s.resize(25, 80);
  ASSERT_TRUE(waitForScreen(s, screen, CursorPosition{25, 58}, "the whole screen after growing to 80 x 25"));

  s.resize(30, 100);
  ASSERT_TRUE(waitForScreen(s, screen, CursorPosition{25, 58}, "the screen in the corner of 100 x 30"));

  s.resize(10, 40);
  ASSERT_TRUE(waitForScreen(s, screen, std::nullopt, "the part that fits in 40 x 10"));

  s.resize(25, 80);
  ASSERT_TRUE(waitForScreen(s, screen, CursorPosition{25, 58}, "the whole screen again"));
  s.sendSignal(SIGTERM);
  EXPECT_EQ(s.waitExit(), exitedWith(128 + SIGTERM));
  EXPECT_TRUE(terminalHandedBack(s));
}

TEST(TerminalSize, ALargerTerminalHoldsTheScreenInItsTopLeftCorner) {
  SessionOptions options;
  options.rows = 40;
  options.columns = 132;
  PtySession s(options);
  ASSERT_TRUE(waitForTitle(s));
  s.sendKeys("xy");
  ExpectedScreen screen = titleScreen();
  screen.put(25, 55, "xy", brightWhite, blue);
  ASSERT_TRUE(waitForScreen(s, screen, CursorPosition{25, 57}, "the echo in the corner"));
  s.sendSignal(SIGTERM);
  EXPECT_EQ(s.waitExit(), exitedWith(128 + SIGTERM));
  EXPECT_TRUE(terminalHandedBack(s));
}

}  // namespace
}  // namespace trelkova::e2e
