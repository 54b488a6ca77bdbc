// The harness itself, driven with small shell scripts: what it reads from the
// emulator, how it reports endings, stops, sizes and redirected streams.
#include <chrono>
#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include "e2e/data_tree.hpp"
#include "e2e/expected_screen.hpp"
#include "e2e/harness/cp437_glyphs.hpp"
#include "e2e/harness/pty_session.hpp"
#include "e2e/wait_assertion.hpp"

namespace trelkova::e2e {
namespace {

SessionOptions shell(std::string script) {
  SessionOptions options;
  options.executable = "/bin/sh";
  options.arguments = {"-c", std::move(script)};
  options.environment.push_back("PATH=/usr/bin:/bin");
  return options;
}

TEST(PtySession, ReadsGlyphsAndPcColoursOfEachCell) {
  // SGR 97;44 is bright white on ANSI blue; 33;46 ANSI yellow (PC brown) on ANSI cyan.
  PtySession s(shell(R"(printf '\033[2J\033[3;5H\033[97;44mA\033[33;46m\342\225\224\033[5;91;40mZ\033[0m'; read x)"));
  ASSERT_TRUE(asAssertion(s.waitForText(3, 5, "A╔Z")));
  TerminalCell a = s.cell(3, 5), box = s.cell(3, 6), z = s.cell(3, 7);
  EXPECT_EQ(a.foreground, brightWhite);
  EXPECT_EQ(a.background, blue);
  EXPECT_EQ(box.code437, 201);
  EXPECT_EQ(box.foreground, brown);
  EXPECT_EQ(box.background, cyan);
  EXPECT_EQ(z.foreground, lightRed);
  EXPECT_EQ(z.background, black);
  EXPECT_TRUE(z.blink);
  EXPECT_FALSE(a.blink);
  EXPECT_EQ(s.cell(1, 1).background, -1) << "a cell never painted keeps the default colour";
  EXPECT_EQ(s.rowCodes(3).substr(4, 3), std::string("A\xC9Z"));
  s.sendKeys("\n");
  EXPECT_EQ(s.waitExit(), exitedWith(0));
}

TEST(PtySession, FollowsCursorVisibilityShapeAndBell) {
  PtySession s(shell(R"(printf '\033[?25l\033[4 q\a\a\033[7;9H'; read x; printf '\033[?25h\033[0 q'; read y)"));
  ASSERT_TRUE(asAssertion(s.waitFor([&] { return s.bellCount() == 2; }, "two bells")));
  ASSERT_TRUE(asAssertion(s.waitForCursor(7, 9)));
  EXPECT_FALSE(s.cursorVisible());
  EXPECT_EQ(s.cursorShape(), EmulatorCursorShape::underline);
  s.sendKeys("\n");
  ASSERT_TRUE(asAssertion(s.waitFor([&] { return s.cursorVisible(); }, "the cursor shown again")));
  EXPECT_EQ(s.cursorShape(), EmulatorCursorShape::block);
  s.sendKeys("\n");
  EXPECT_EQ(s.waitExit(), exitedWith(0));
}

TEST(PtySession, ReportsExitCodesAndSignals) {
  struct Case {
    const char* script;
    ExitStatus expected;
  };
  const Case cases[] = {
      {"exit 0", exitedWith(0)},          {"exit 3", exitedWith(3)},
      {"exit 255", exitedWith(255)},      {"kill -TERM $$", killedBy(SIGTERM)},
      {"kill -HUP $$", killedBy(SIGHUP)},
  };
  for (const auto& c : cases) {
    PtySession s(shell(c.script));
    auto status = s.waitExit();
    ASSERT_TRUE(status.has_value()) << c.script;
    EXPECT_EQ(*status, c.expected) << c.script;
    EXPECT_EQ(status->shellStatus(), c.expected.shellStatus());
  }
}

TEST(PtySession, SeesTerminalModesChangedAndLeftAsTheyWere) {
  PtySession changed(shell("stty raw -echo; exit 0"));
  ASSERT_TRUE(changed.waitExit().has_value());
  EXPECT_FALSE(termiosDifference(changed.termiosAtStart(), changed.currentTermios()).empty());
  EXPECT_TRUE(isRawMode(changed.currentTermios()));
  EXPECT_FALSE(isRawMode(changed.termiosAtStart()));

  PtySession restored(shell("saved=$(stty -g); stty raw -echo; stty \"$saved\"; exit 0"));
  ASSERT_TRUE(restored.waitExit().has_value());
  EXPECT_EQ(termiosDifference(restored.termiosAtStart(), restored.currentTermios()), "");
}

TEST(PtySession, RedirectsStandardStreamsAndKeepsTheControllingTerminal) {
  ScratchFolder scratch;
  std::string input = scratch.file("input");
  writeFile(input, "from a file\n");
  SessionOptions options = shell("test -t 0 || echo 'stdin redirected'; cat; echo 'on the terminal' > /dev/tty");
  options.standardInput = StreamTarget::toFile(input);
  options.standardOutput = StreamTarget::toPipe();
  PtySession s(options);
  EXPECT_EQ(s.waitExit(), exitedWith(0));
  EXPECT_EQ(s.stdoutBytes(), "stdin redirected\nfrom a file\n");
  EXPECT_EQ(s.rowText(1, 1, 15), "on the terminal");

  SessionOptions piped = shell("read line; echo \"got $line\" > /dev/tty");
  piped.standardInput = StreamTarget::toPipe();
  PtySession p(piped);
  p.writeStdin("abc\n");
  p.closeStdin();
  EXPECT_EQ(p.waitExit(), exitedWith(0));
  EXPECT_EQ(p.rowText(1, 1, 7), "got abc");
}

TEST(PtySession, ResizeReachesTheForegroundProgram) {
  PtySession s(shell(R"(trap 'stty size; exit 0' WINCH; echo ready; while :; do sleep 0.01; done)"));
  ASSERT_TRUE(asAssertion(s.waitForText(1, 1, "ready")));
  s.resize(30, 100);
  EXPECT_EQ(s.waitExit(), exitedWith(0));
  EXPECT_EQ(s.rowText(2, 1, 6), "30 100");
  EXPECT_EQ(s.rows(), 30);
  EXPECT_EQ(s.columns(), 100);
}

TEST(PtySession, StopAndContinueWorkAsUnderAShell) {
  PtySession s(shell("echo ready; read x; echo done"));
  ASSERT_TRUE(asAssertion(s.waitForText(1, 1, "ready")));
  s.sendSignal(SIGTSTP);
  ASSERT_TRUE(s.waitStopped());
  s.sendSignal(SIGCONT);
  ASSERT_TRUE(s.waitContinued());
  s.sendKeys("\n");
  EXPECT_EQ(s.waitExit(), exitedWith(0));
}

// A failed wait is what a failing test shows: what was awaited and the screen.
// A child that has ended is not waited for any longer.
TEST(PtySession, AFailedWaitSaysWhatItAwaitedAndShowsTheScreen) {
  PtySession waiting(shell("echo shown; read x"));
  ASSERT_TRUE(asAssertion(waiting.waitForText(1, 1, "shown")));
  const WaitResult timedOut = waiting.waitForText(2, 3, "never", 200ms);
  EXPECT_FALSE(timedOut.met);
  EXPECT_NE(timedOut.description.find("timed out waiting for \"never\" at 2,3\n"), std::string::npos)
      << timedOut.description;
  EXPECT_NE(timedOut.description.find(" 1 |shown "), std::string::npos) << timedOut.description;
  waiting.sendKeys("\n");
  EXPECT_EQ(waiting.waitExit(), exitedWith(0));

  PtySession ended(shell("echo gone"));
  const auto start = std::chrono::steady_clock::now();
  const WaitResult afterTheEnd = ended.waitFor([] { return false; }, "a screen that never comes", 20s);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  EXPECT_FALSE(afterTheEnd.met);
  EXPECT_NE(afterTheEnd.description.find("a screen that never comes"), std::string::npos);
  EXPECT_NE(afterTheEnd.description.find("exit status 0"), std::string::npos) << afterTheEnd.description;
}

TEST(PtySession, TheEmulatorAnswersCursorPositionQueries) {
  PtySession s(shell(
      R"(stty -icanon -echo min 6; printf '\033[5;7H\033[6n'; r=$(dd bs=6 count=1 2>/dev/null); printf '\033[1;1H%s' "$r" | od -An -c | tr -s ' ' > /dev/tty; stty sane)"));
  ASSERT_EQ(s.waitExit(), exitedWith(0));
  EXPECT_NE(s.screenText().find("033 [ 5 ; 7 R"), std::string::npos) << s.screenDump();
}

TEST(PtySession, OutsideUtf8TheEmulatorTakesBytesAsTheyCome) {
  SessionOptions options = shell("printf '+=|'; read x");
  options.environment = {"LANG=C", "TERM=xterm-256color", "PATH=/usr/bin:/bin"};
  options.utf8Terminal = false;
  PtySession s(options);
  ASSERT_TRUE(asAssertion(s.waitForText(1, 1, "+=|")));
  s.sendKeys("\n");
  EXPECT_EQ(s.waitExit(), exitedWith(0));
}

TEST(ExpectedScreen, ComparesGlyphsBackgroundsAndForegroundsOfNonBlankCells) {
  PtySession s(shell(R"(printf '\033[1;1H\033[97;44mAB\033[30;44m \033[0m'; read x)"));
  ASSERT_TRUE(asAssertion(s.waitForText(1, 1, "AB")));
  ExpectedScreen want(-1, s.rows(), s.columns());
  want.put(1, 1, "AB ", brightWhite, blue);
  EXPECT_TRUE(showsScreen(s, want));
  ExpectedScreen wrongColour = want;
  wrongColour.at(1, 2).foreground = yellow;
  EXPECT_FALSE(screenMatches(s, wrongColour));
  ExpectedScreen wrongGlyph = want;
  wrongGlyph.at(1, 1).code = 'X';
  EXPECT_FALSE(screenMatches(s, wrongGlyph));
  ExpectedScreen anyText = want;
  anyText.anyText(1, 1, 2, brightWhite, blue);
  EXPECT_TRUE(screenMatches(s, anyText));
  s.sendKeys("\n");
  EXPECT_EQ(s.waitExit(), exitedWith(0));
}

TEST(Cp437Glyphs, MapsEveryCodeToOneGlyphAndBack) {
  for (int code = 1; code < 256; ++code) {
    EXPECT_EQ(cp437Code(cp437Glyph(static_cast<std::uint8_t>(code))), code) << code;
  }
  EXPECT_EQ(cp437Glyph(0), U' ');
  EXPECT_EQ(cp437Glyph(1), U'\u263A');
  EXPECT_EQ(cp437Glyph(127), U'\u2302');
  EXPECT_EQ(cp437Glyph(186), U'\u2551');
  EXPECT_EQ(cp437Glyph(205), U'\u2550');
  EXPECT_EQ(cp437Glyph(225), U'\u00DF');
  EXPECT_EQ(cp437Code(U'\u00E9'), 130);
  EXPECT_EQ(cp437Code(U'\u20AC'), -1);
}

}  // namespace
}  // namespace trelkova::e2e
