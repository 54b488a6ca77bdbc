// The title screen as the user sees it in an 80 x 25 terminal, typing at its
// prompt, and going on with Enter.
#include <csignal>

#include <gtest/gtest.h>

#include "e2e/program_steps.hpp"

namespace trelkova::e2e {
namespace {

// Enter on the title screen goes on: the whole program shows its menu (left
// here with selection 3); a program that ends after the title ends with 0.
void finishAfterTitle(PtySession& s) {
  ASSERT_TRUE(asAssertion(
      s.waitFor([&] { return !s.running() || screenMatches(s, mainMenu()); }, "the main menu, or the end of the run")));
  if (s.running()) {
    ASSERT_TRUE(waitForMenu(s));
    s.sendKeys("3\r");
  }
  EXPECT_EQ(s.waitExit(), exitedWith(0));
  EXPECT_TRUE(terminalHandedBack(s));
}

TEST(TitleScreen, ShowsEveryCellAsTheUserSeesIt) {
  PtySession s;
  ASSERT_TRUE(waitForTitle(s));
  EXPECT_EQ(s.cursorShape(), EmulatorCursorShape::underline) << "overwrite mode shows an underline";
  EXPECT_EQ(s.bellCount(), 0);
  EXPECT_FALSE(s.usedAlternateScreen());
  EXPECT_TRUE(isRawMode(s.currentTermios()));
  s.sendKeys(keys::kEnter);
  finishAfterTitle(s);
}

TEST(TitleScreen, TypedCharactersWrapAtColumn80AndScrollRowsOneTo24) {
  const std::string typed = "abcdefghijklmnopqrstuvwxyz0123";
  PtySession s;
  ASSERT_TRUE(waitForTitle(s));
  ExpectedScreen screen = titleScreen();

  s.sendKeys(typed.substr(0, 25));
  screen.put(25, 55, typed.substr(0, 25), brightWhite, blue);
  ASSERT_TRUE(waitForScreen(s, screen, CursorPosition{25, 80}, "25 characters from column 55"));

  // The 26th fills column 80; completing the wrap ends the line on row 25,
  // which scrolls rows 1-24 and leaves the cursor at 24,1.
  s.sendKeys(typed.substr(25, 1));
  screen.put(25, 80, "z", brightWhite, blue).scrollUp(1, 24, blue);
  ASSERT_TRUE(waitForScreen(s, screen, CursorPosition{24, 1}, "the 26th character and the wrap"));

  s.sendKeys(typed.substr(26));
  screen.put(24, 1, "0123", brightWhite, blue);
  ASSERT_TRUE(waitForScreen(s, screen, CursorPosition{24, 5}, "characters 27-30 on row 24"));

  s.sendKeys(keys::kEnter);
  finishAfterTitle(s);
}

TEST(TitleScreen, ACommaAsksForTheLineAgainBelowRedoFromStart) {
  PtySession s;
  ASSERT_TRUE(waitForTitle(s));
  s.sendKeys("a,b");
  ASSERT_TRUE(asAssertion(s.waitForCursor(25, 58)));
  s.sendKeys(keys::kEnter);
  // Enter ends the line on row 25, the message's own line ends follow: three
  // scrolls of rows 1-24, the message left on row 23, the new entry at 24,1.
  ExpectedScreen screen = titleScreen();
  screen.put(25, 55, "a,b", brightWhite, blue);
  screen.scrollUp(1, 24, blue).scrollUp(1, 24, blue).scrollUp(1, 24, blue);
  screen.put(23, 1, texts::kRedoFromStart, brightWhite, blue);
  ASSERT_TRUE(waitForScreen(s, screen, CursorPosition{24, 1}, "Redo from start and a fresh entry"));
  s.sendKeys(keys::kEnter);
  finishAfterTitle(s);
}

TEST(TitleScreen, EarlierOutputOnTheTerminalLeavesNoTrace) {
  SessionOptions options;
  for (int line = 1; line <= 40; ++line) {
    options.terminalPreamble += "\x1b[33mearlier output " + std::to_string(line) + "\x1b[0m\r\n";
  }
  options.terminalPreamble += "$ ";
  PtySession s(options);
  ASSERT_TRUE(waitForTitle(s));
  s.sendKeys(keys::kEnter);
  finishAfterTitle(s);
}

TEST(TitleScreen, SigtermWhileWaitingRestoresTheTerminal) {
  PtySession s;
  ASSERT_TRUE(waitForTitle(s));
  s.sendSignal(SIGTERM);
  EXPECT_EQ(s.waitExit(), exitedWith(128 + SIGTERM));
  EXPECT_TRUE(terminalHandedBack(s));
}

TEST(TitleScreen, TheLocaleDecidesBetweenGlyphsAndTheirAsciiStandIns) {
  struct Case {
    std::vector<std::string> locale;
    bool utf8;
  };
  const Case cases[] = {
      {{"LANG=C.UTF-8"}, true},
      {{"LANG=C", "LC_CTYPE=C.UTF-8"}, true},
      {{"LANG=C", "LC_ALL=C.UTF-8"}, true},
      {{"LANG=C"}, false},
      {{}, false},
      {{"LANG=C.UTF-8", "LC_ALL=C"}, false},
      {{"LANG=C.UTF-8", "LC_CTYPE=POSIX"}, false},
  };
  for (const auto& c : cases) {
    std::string name;
    for (const auto& v : c.locale) name += v + " ";
    SCOPED_TRACE("environment: " + name);
    SessionOptions options;
    options.environment = c.locale;
    options.environment.push_back("TERM=xterm-256color");
    options.utf8Terminal = c.utf8;
    PtySession s(options);
    CompareOptions compare;
    compare.asciiStandIns = !c.utf8;
    EXPECT_TRUE(waitForTitle(s, compare));
    s.sendSignal(SIGTERM);
    EXPECT_TRUE(s.waitExit().has_value());
  }
}

}  // namespace
}  // namespace trelkova::e2e
