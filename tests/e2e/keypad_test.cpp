// The numeric keypad: its digits and its Enter in the forms of the
// application keypad mode, and as the emulator sends them in whatever modes the
// program sets; every ending leaves the keypad and cursor keys as found.
#include <csignal>
#include <functional>

#include <gtest/gtest.h>

#include "e2e/program_steps.hpp"

namespace trelkova::e2e {
namespace {

// The application keypad forms xterm sends.
namespace keypad {
inline constexpr std::string_view kEnter = "\x1bOM";
inline constexpr std::string_view kDigit1 = "\x1bOq";
inline constexpr std::string_view kDigit3 = "\x1bOs";
inline constexpr std::string_view kDigits = "\x1bOp\x1bOq\x1bOr\x1bOs\x1bOt\x1bOu\x1bOv\x1bOw\x1bOx\x1bOy";
}  // namespace keypad

class Keypad : public ::testing::Test {
 protected:
  DataTree tree = DataTree::withDataFiles(sampleDataFiles());
  std::vector<FixedRecord> fixed = sampleFixedCatalogue();

  // After the run the emulator's keys send what they sent before it started.
  static ::testing::AssertionResult keysAsFound(PtySession& s) {
    std::string problems;
    for (auto [key, name] : {std::pair{TerminalKey::keypadEnter, "keypad Enter"},
                             {TerminalKey::keypad1, "keypad 1"},
                             {TerminalKey::up, "Up"}}) {
      std::string now = s.keyBytes(key);
      std::string before = keyBytesOfAFreshTerminal(key);
      if (now != before) problems += std::string(name) + " sends " + shown(now) + " instead of " + shown(before) + "; ";
    }
    if (problems.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the keypad and cursor-key modes were not restored: " << problems;
  }

  static std::string keyBytesOfAFreshTerminal(TerminalKey key) {
    SessionOptions options;
    options.executable = "/bin/true";
    PtySession fresh(options);  // nothing read from it: the emulator as it starts
    return fresh.keyBytes(key);
  }

  static std::string shown(const std::string& bytes) {
    std::string out;
    for (char c : bytes) {
      out += c == '\x1b' ? std::string("ESC ")
             : c == '\r' ? std::string("CR ")
             : c == '\n' ? std::string("LF ")
                         : std::string(1, c);
    }
    return out;
  }
};

TEST_F(Keypad, EnterAfterADigitOpensTheFixedCatalogue) {
  struct Case {
    const char* name;
    std::string typed;
  };
  const Case cases[] = {
      {"1 then keypad Enter", "1" + std::string(keypad::kEnter)},
      {"keypad 1 then keypad Enter", std::string(keypad::kDigit1) + std::string(keypad::kEnter)},
      {"keypad 1 then Enter", std::string(keypad::kDigit1) + "\r"},
  };
  PtySession s(programIn(tree));
  ASSERT_TRUE(passTitle(s));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    s.sendKeys(c.typed);
    ASSERT_TRUE(waitForFixedPage(s, 1, fixed[0]));
    s.sendKeys("q");
    ASSERT_TRUE(waitForMenu(s));
  }
  s.sendKeys(std::string(keypad::kDigit3) + std::string(keypad::kEnter));
  EXPECT_EQ(s.waitExit(), exitedWith(0));
  EXPECT_TRUE(terminalHandedBack(s));
  EXPECT_TRUE(keysAsFound(s));
}

TEST_F(Keypad, EveryDigitIsItsCharacter) {
  PtySession s(programIn(tree));
  ASSERT_TRUE(waitForTitle(s));
  s.sendKeys(keypad::kDigits);
  ExpectedScreen screen = titleScreen();
  screen.put(25, 55, "0123456789", brightWhite, blue);
  ASSERT_TRUE(waitForScreen(s, screen, CursorPosition{25, 65}, "the ten keypad digits echoed"));
  s.sendKeys(keypad::kEnter);
  ASSERT_TRUE(waitForMenu(s)) << "keypad Enter ends the title's entry";
  quitFromMenu(s);
}

// The emulator sends LF for keypad Enter in numeric keypad mode, where xterm
// sends CR; a terminal of that kind is what this stands for.
void pressKeypadEnter(PtySession& s) {
  std::string enter = s.keyBytes(TerminalKey::keypadEnter);
  s.sendKeys(enter == "\n" ? std::string("\r") : enter);
}

// The keypad as the emulator sends it in the modes the program chose.
TEST_F(Keypad, TheEmulatorsKeypadWorksInTheModesTheProgramSets) {
  PtySession s(programIn(tree));
  ASSERT_TRUE(passTitle(s));
  s.pressKey(TerminalKey::keypad1);
  pressKeypadEnter(s);
  ASSERT_TRUE(waitForFixedPage(s, 1, fixed[0]));
  s.sendKeys("q");
  ASSERT_TRUE(waitForMenu(s));
  s.pressKey(TerminalKey::keypad3);
  pressKeypadEnter(s);
  EXPECT_EQ(s.waitExit(), exitedWith(0));
  EXPECT_TRUE(terminalHandedBack(s));
  EXPECT_TRUE(keysAsFound(s));
}

TEST_F(Keypad, EveryEndingRestoresTheKeypadAndCursorKeys) {
  struct Ending {
    const char* name;
    std::function<void(PtySession&)> end;
    ExitStatus status;
  };
  const Ending endings[] = {
      {"3 at the menu", [](PtySession& s) { s.sendKeys("3\r"); }, exitedWith(0)},
      {"SIGTERM", [](PtySession& s) { s.sendSignal(SIGTERM); }, exitedWith(128 + SIGTERM)},
      {"SIGHUP", [](PtySession& s) { s.sendSignal(SIGHUP); }, exitedWith(128 + SIGHUP)},
  };
  for (const auto& ending : endings) {
    SCOPED_TRACE(ending.name);
    PtySession s(programIn(tree));
    ASSERT_TRUE(passTitle(s));
    ending.end(s);
    EXPECT_EQ(s.waitExit(), ending.status);
    EXPECT_TRUE(terminalHandedBack(s));
    EXPECT_TRUE(keysAsFound(s));
  }
}

TEST_F(Keypad, AStopRestoresTheKeysAndContinuingSetsTheProgramsModesAgain) {
  PtySession s(programIn(tree));
  ASSERT_TRUE(passTitle(s));
  std::string enterWhileRunning = s.keyBytes(TerminalKey::keypadEnter);
  s.sendSignal(SIGTSTP);
  ASSERT_TRUE(s.waitStopped());
  EXPECT_TRUE(keysAsFound(s)) << "while stopped, the shell has the terminal";
  s.feedEmulator("\x1b[0m\x1b[2J\x1b[H$ fg\r\n");
  s.sendSignal(SIGCONT);
  ASSERT_TRUE(s.waitContinued());
  ASSERT_TRUE(waitForMenu(s)) << "repainted";
  EXPECT_TRUE(asAssertion(s.waitFor([&] { return s.keyBytes(TerminalKey::keypadEnter) == enterWhileRunning; },
                                    "keypad Enter sending what it sent before the stop", 1000ms)));
  s.pressKey(TerminalKey::keypad1);
  pressKeypadEnter(s);
  ASSERT_TRUE(waitForFixedPage(s, 1, fixed[0]));
  s.sendKeys("q");
  quitFromMenu(s);
  EXPECT_TRUE(keysAsFound(s));
}

}  // namespace
}  // namespace trelkova::e2e
