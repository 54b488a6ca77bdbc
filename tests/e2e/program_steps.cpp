#include "e2e/program_steps.hpp"

#include "e2e/wait_assertion.hpp"

namespace trelkova::e2e {

SessionOptions programIn(const DataTree& tree, SessionOptions options) {
  options.executable = tree.executable();
  return options;
}

std::map<std::string, std::string> sampleDataFiles() {
  return {{"FXDICREG.DAT", encodeFixedFile(sampleFixedCatalogue())},
          {"VARICREG.DAT", encodeAdjustableFile(sampleAdjustableCatalogue())}};
}

::testing::AssertionResult waitForScreen(PtySession& s, const ExpectedScreen& expected,
                                         std::optional<CursorPosition> cursor, std::string_view what,
                                         const CompareOptions& options, Timeout timeout) {
  auto shown = [&] {
    if (!screenMatches(s, expected, options)) return false;
    return !cursor || (s.cursor() == *cursor && s.cursorVisible());
  };
  if (s.waitFor(shown, what, timeout)) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure() << "timed out waiting for " << what << "\n";
  auto differences = screenDifferences(s, expected, options);
  for (const auto& d : differences) failure << "  " << d << "\n";
  if (differences.empty() && cursor) {
    failure << "  every cell is right, but the cursor should be visible at " << cursor->row << "," << cursor->column
            << "\n";
  }
  return failure << s.screenDump();
}

::testing::AssertionResult waitForTitle(PtySession& s, const CompareOptions& options) {
  return waitForScreen(s, titleScreen(), CursorPosition{25, 55}, "the title screen waiting for Enter", options);
}

::testing::AssertionResult waitForMenu(PtySession& s) {
  return waitForScreen(s, mainMenu(), CursorPosition{15, 39}, "the main menu waiting for a selection");
}

void quitFromMenu(PtySession& s) {
  ASSERT_TRUE(waitForMenu(s));
  s.sendKeys("3\r");
  EXPECT_EQ(s.waitExit(), exitedWith(0));
  EXPECT_TRUE(terminalHandedBack(s));
}

::testing::AssertionResult passTitle(PtySession& s) {
  if (auto shown = waitForTitle(s); !shown) return shown;
  s.sendKeys(keys::kEnter);
  return waitForMenu(s);
}

std::vector<WaitingPlace> waitingPlaces(char catalogueKey) {
  return {
      {"the title prompt", [](PtySession& s) { return waitForTitle(s); }},
      {"the menu", [](PtySession& s) { return passTitle(s); }},
      {"a page",
       [catalogueKey](PtySession& s) {
         if (auto menu = passTitle(s); !menu) return menu;
         s.sendKeys(std::string(1, catalogueKey) + "\rn");
         if (catalogueKey == '1') return waitForFixedPage(s, 2, sampleFixedCatalogue()[1]);
         return waitForAdjustablePage(s, 2, sampleAdjustableCatalogue()[1]);
       }},
  };
}

::testing::AssertionResult passTitleByPrompts(PtySession& s) {
  auto promptAt = [&](CursorPosition at, const char* what) {
    return asAssertion(s.waitFor([&] { return s.cursorVisible() && s.cursor() == at; }, what));
  };
  if (auto title = promptAt(CursorPosition{25, 55}, "the title prompt"); !title) return title;
  s.sendKeys(keys::kEnter);
  return promptAt(CursorPosition{15, 39}, "the menu prompt");
}

::testing::AssertionResult waitForFixedPage(PtySession& s, int page, const FixedRecord& record) {
  return waitForScreen(s, fixedPage(page, record), std::nullopt,
                       "page " + std::to_string(page) + " of the fixed regulators");
}

::testing::AssertionResult waitForAdjustablePage(PtySession& s, int page, const AdjustableRecord& record) {
  return waitForScreen(s, adjustablePage(page, record), std::nullopt,
                       "page " + std::to_string(page) + " of the adjustable regulators");
}

::testing::AssertionResult waitForNotice(PtySession& s, bool keyLabelsShown) {
  return waitForScreen(s, selectionNotice(keyLabelsShown), CursorPosition{13, 59},
                       "the invalid-selection notice waiting for Enter");
}

int findRow(const PtySession& s, int column, std::string_view utf8) {
  for (int row = 1; row <= s.rows(); ++row) {
    if (s.rowText(row, column, s.columns()).starts_with(utf8)) return row;
  }
  return 0;
}

bool screenContains(const PtySession& s, std::string_view utf8) {
  return s.screenText().find(utf8) != std::string::npos;
}

bool streamHasReport(std::string_view bytes, std::string_view message) {
  std::string head = "\r\n" + std::string(message) + " in module TRELKOVA at address ";
  std::size_t at = bytes.find(head);
  if (at == std::string_view::npos) return false;
  std::string_view rest = bytes.substr(at + 2);
  std::size_t end = rest.find("\r\n");
  return end != std::string_view::npos && isReportLine(rest.substr(0, end), message);
}

::testing::AssertionResult terminalHandedBack(const PtySession& s) {
  std::string problems;
  std::string modes = termiosDifference(s.termiosAtStart(), s.currentTermios());
  if (!modes.empty()) problems += "terminal modes not restored: " + modes + "\n";
  if (!s.cursorVisible()) problems += "the cursor is hidden\n";
  if (s.cursorShape() != EmulatorCursorShape::block) problems += "the cursor is not in the terminal's default shape\n";
  if (!s.attributesReset()) problems += "the attributes were not reset\n";
  if (s.usedAlternateScreen()) problems += "the alternate screen was used\n";
  if (problems.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << problems << s.screenDump();
}

::testing::AssertionResult staysRunning(PtySession& s, Timeout window) {
  s.pumpFor(window);
  if (s.running()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the run ended with " << s.exitStatus()->describe() << " instead of waiting\n"
                                       << s.screenDump();
}

}  // namespace trelkova::e2e

namespace trelkova::e2e {

::testing::AssertionResult pressKeyAfterPrompt(PtySession& s) {
  auto waiting = staysRunning(s, kEyWaitPause);
  if (waiting) s.sendKeys("x");
  return waiting;
}

}  // namespace trelkova::e2e
