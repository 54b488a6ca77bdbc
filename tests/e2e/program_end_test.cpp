// How a run ends: the failure report and its key wait, the break report,
// redirected streams without prompt or wait, and the terminal handed back
// after every ending.
#include <csignal>
#include <functional>

#include <gtest/gtest.h>

#include "e2e/program_steps.hpp"

namespace trelkova::e2e {
namespace {

TEST(ProgramEnd, AMissingDataFolderIsReportedAndTheRunWaitsForAKeyAfterThePrompt) {
  for (const char* selection : {"1", "2"}) {
    SCOPED_TRACE(std::string("selection ") + selection);
    DataTree tree = DataTree::withoutDataFolder();
    TreeContents atStart = tree.snapshot();
    PtySession s(programIn(tree));
    ASSERT_TRUE(passTitle(s));
    // Keys typed with the selection come before the prompt: they do not end the wait.
    s.sendKeys(std::string(selection) + "\rabc");
    ASSERT_TRUE(asAssertion(s.waitForText(19, 1, texts::kHitAnyKey)));
    EXPECT_TRUE(isReportLine(s.rowText(17), "Path not found")) << s.screenDump();
    EXPECT_EQ(s.rowText(18), std::string(80, ' ')) << "one empty line before the prompt";
    EXPECT_EQ(s.cell(17, 1).background, cyan) << "the report keeps the colours of the cells";
    EXPECT_EQ(s.cell(17, 30).background, black);
    ASSERT_TRUE(pressKeyAfterPrompt(s));
    EXPECT_EQ(s.waitExit(), exitedWith(255));
    EXPECT_TRUE(terminalHandedBack(s));
    EXPECT_EQ(tree.snapshot(), atStart) << "nothing is created";
  }
}

TEST(ProgramEnd, WithStandardOutputRedirectedTheReportGoesThereWithoutPromptOrWait) {
  DataTree tree = DataTree::withoutDataFolder();
  SessionOptions options = programIn(tree);
  std::string output = tree.scratchFile("stdout");
  options.standardOutput = StreamTarget::toFile(output);
  PtySession s(options);
  // The texts go to the file; the terminal still shows the colours and the echo.
  ASSERT_TRUE(passTitleByPrompts(s));
  s.sendKeys("1\r");
  EXPECT_EQ(s.waitExit(), exitedWith(255)) << "no key is awaited";
  EXPECT_TRUE(terminalHandedBack(s));
  std::string bytes = readFile(output);
  EXPECT_TRUE(bytes.starts_with(std::string(texts::kFamilyLine) + "\r\n")) << bytes.substr(0, 200);
  EXPECT_TRUE(streamHasReport(bytes, "Path not found")) << bytes;
  EXPECT_EQ(bytes.find(texts::kHitAnyKey), std::string::npos);
  EXPECT_FALSE(screenContains(s, texts::kHitAnyKey));
}

TEST(ProgramEnd, WithStandardInputRedirectedTheReportComesWithoutPromptOrWait) {
  DataTree tree = DataTree::withoutDataFolder();
  SessionOptions options = programIn(tree);
  std::string input = tree.scratchFile("keys");
  writeFile(input, "\r1\r");
  options.standardInput = StreamTarget::toFile(input);
  PtySession s(options);
  EXPECT_EQ(s.waitExit(), exitedWith(255));
  EXPECT_TRUE(isReportLine(s.rowText(17), "Path not found")) << s.screenDump();
  EXPECT_FALSE(screenContains(s, texts::kHitAnyKey)) << s.screenDump();
  EXPECT_TRUE(terminalHandedBack(s));
}

TEST(ProgramEnd, CtrlCAtTheTitlePromptWritesBreakAfterTheTypedText) {
  PtySession s;
  ASSERT_TRUE(waitForTitle(s));
  s.sendKeys("ab");
  ASSERT_TRUE(asAssertion(s.waitForCursor(25, 57)));
  s.sendKeys(keys::kCtrlC);
  // The break report stands right after the typed text; the terminal may have
  // scrolled its own output for the prompt on the next line.
  ASSERT_TRUE(asAssertion(s.waitFor(
      [&] {
        int row = findRow(s, 55, "ab*Break*");
        return row > 0 && row < s.rows() && s.rowText(row + 1, 1, 31) == texts::kHitAnyKey;
      },
      "*Break* after the typed text and the prompt below it")));
  ASSERT_TRUE(pressKeyAfterPrompt(s));
  EXPECT_EQ(s.waitExit(), exitedWith(0));
  EXPECT_TRUE(terminalHandedBack(s));
}

// Every ending leaves the terminal as it was found.
TEST(ProgramEnd, EveryEndingHandsTheTerminalBack) {
  struct Ending {
    const char* name;
    bool withData;
    bool stdinPipe;
    std::function<void(PtySession&)> drive;
    ExitStatus status;
  };
  auto signalAtTitle = [](int signal) {
    return [signal](PtySession& s) {
      ASSERT_TRUE(waitForTitle(s));
      s.sendSignal(signal);
    };
  };
  const Ending endings[] = {
      {"selection 3", true, false,
       [](PtySession& s) {
         ASSERT_TRUE(passTitle(s));
         s.sendKeys("3\r");
       },
       exitedWith(0)},
      {"a failure", false, false,
       [](PtySession& s) {
         ASSERT_TRUE(passTitle(s));
         s.sendKeys("1\r");
         ASSERT_TRUE(asAssertion(s.waitForText(19, 1, texts::kHitAnyKey)));
         ASSERT_TRUE(pressKeyAfterPrompt(s));
       },
       exitedWith(255)},
      {"a break at the menu", true, false,
       [](PtySession& s) {
         ASSERT_TRUE(passTitle(s));
         s.sendKeys(keys::kCtrlC);
         ASSERT_TRUE(asAssertion(s.waitForText(16, 1, texts::kHitAnyKey)));
         ASSERT_TRUE(pressKeyAfterPrompt(s));
       },
       exitedWith(0)},
      {"the end of redirected input in a browser", true, true,
       [](PtySession& s) {
         s.writeStdin("\r1\rn");
         s.closeStdin();
       },
       exitedWith(0)},
      {"the end of redirected input at the menu", true, true,
       [](PtySession& s) {
         s.writeStdin("\r");
         s.closeStdin();
       },
       exitedWith(255)},
      {"SIGTERM", true, false, signalAtTitle(SIGTERM), exitedWith(128 + SIGTERM)},
      {"SIGHUP", true, false, signalAtTitle(SIGHUP), exitedWith(128 + SIGHUP)},
      {"SIGINT", true, false, signalAtTitle(SIGINT), exitedWith(128 + SIGINT)},
      {"SIGQUIT", true, false, signalAtTitle(SIGQUIT), exitedWith(128 + SIGQUIT)},
  };
  for (const auto& ending : endings) {
    SCOPED_TRACE(ending.name);
    DataTree tree = ending.withData ? DataTree::withDataFiles(sampleDataFiles()) : DataTree::withoutDataFolder();
    TreeContents atStart = tree.snapshot();
    SessionOptions options = programIn(tree);
    if (ending.stdinPipe) options.standardInput = StreamTarget::toPipe();
    PtySession s(options);
    ending.drive(s);
    EXPECT_EQ(s.waitExit(), ending.status);
    EXPECT_TRUE(terminalHandedBack(s));
    EXPECT_EQ(tree.snapshot(), atStart);
  }
}

}  // namespace
}  // namespace trelkova::e2e
