// The main menu, the invalid-selection notice and the main loop's dispatch,
// each driven as a user session from the title screen on.
#include <gtest/gtest.h>

#include "e2e/program_steps.hpp"

namespace trelkova::e2e {
namespace {

class MainMenu : public ::testing::Test {
 protected:
  DataTree tree = DataTree::withDataFiles(sampleDataFiles());
  TreeContents dataAtStart = tree.snapshot();
  std::vector<FixedRecord> fixed = sampleFixedCatalogue();
  std::vector<AdjustableRecord> adjustable = sampleAdjustableCatalogue();

  void quitWithThree(PtySession& s, const std::string& selection = "3") {
    ASSERT_TRUE(waitForMenu(s));
    s.sendKeys(selection + "\r");
    EXPECT_EQ(s.waitExit(), exitedWith(0));
    EXPECT_TRUE(showsScreen(s, quitScreen())) << "the screen is left cleared in bright white on blue";
    EXPECT_EQ(s.cursor(), (CursorPosition{1, 1}));
    EXPECT_TRUE(terminalHandedBack(s));
    EXPECT_EQ(tree.snapshot(), dataAtStart) << "the data files were changed";
  }
};

TEST_F(MainMenu, ShowsEveryCellAsTheUserSeesIt) {
  PtySession s(programIn(tree));
  ASSERT_TRUE(passTitle(s));
  EXPECT_EQ(s.cursorShape(), EmulatorCursorShape::underline);
  EXPECT_EQ(s.rowText(15, 23, 17), "     Selection   ") << "the field covers \"is\"";
  quitWithThree(s);
}

TEST_F(MainMenu, TextTypedOnTheTitleScreenChangesNothing) {
  PtySession s(programIn(tree));
  ASSERT_TRUE(waitForTitle(s));
  s.sendKeys("2\r");
  ASSERT_TRUE(waitForMenu(s));
  quitWithThree(s);
}

TEST_F(MainMenu, SelectionsThatReadAsOneOrTwoOpenTheirCatalogue) {
  struct Case {
    const char* typed;
    int catalogue;
  };
  const Case cases[] = {
      {"1", 1},     {" 1", 1},    {"1.0", 1}, {"1e0", 1}, {"+1", 1},    {"01", 1},
      {"  1  ", 1}, {"\"1\"", 1}, {"2", 2},   {"2.0", 2}, {"0.2E1", 2}, {"2abc", 2},
  };
  PtySession s(programIn(tree));
  ASSERT_TRUE(passTitle(s));
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("selection \"") + c.typed + "\"");
    s.sendKeys(c.typed);
    s.sendKeys(keys::kEnter);
    if (c.catalogue == 1) {
      ASSERT_TRUE(waitForFixedPage(s, 1, fixed[0]));
    } else {
      ASSERT_TRUE(waitForAdjustablePage(s, 1, adjustable[0]));
    }
    s.sendKeys("q");
    ASSERT_TRUE(waitForMenu(s));
  }
  quitWithThree(s);
}

TEST_F(MainMenu, OtherSelectionsShowTheNoticeAndEnterReturnsToTheMenu) {
  const char* cases[] = {"", "1.5", "4", "0", "abc", "-1", "1 2", "3.5"};
  PtySession s(programIn(tree));
  ASSERT_TRUE(passTitle(s));
  for (const char* typed : cases) {
    SCOPED_TRACE(std::string("selection \"") + typed + "\"");
    int bells = s.bellCount();
    s.sendKeys(typed);
    s.sendKeys(keys::kEnter);
    ASSERT_TRUE(waitForNotice(s));
    EXPECT_EQ(s.bellCount(), bells + 1) << "the notice sounds the bell once";
    s.sendKeys("ignored\r");
    ASSERT_TRUE(waitForMenu(s));
  }
  quitWithThree(s);
}

TEST_F(MainMenu, ACommaGivesRedoFromStartOnRow17AndAFreshEntryOnRow18) {
  PtySession s(programIn(tree));
  ASSERT_TRUE(passTitle(s));
  s.sendKeys("1,2\r");
  ExpectedScreen screen = mainMenu();
  screen.put(15, 39, "1,2", brightWhite, blue);
  screen.put(17, 1, texts::kRedoFromStart, brightWhite, blue);
  ASSERT_TRUE(waitForScreen(s, screen, CursorPosition{18, 1}, "Redo from start below the entry"));
  // The fresh entry is read like the first: 3 ends the run.
  s.sendKeys("3\r");
  EXPECT_EQ(s.waitExit(), exitedWith(0));
  EXPECT_TRUE(showsScreen(s, quitScreen()));
  EXPECT_TRUE(terminalHandedBack(s));
}

TEST_F(MainMenu, ACommaOnTheNoticeAsksAgainLowerDownBeforeTheMenu) {
  PtySession s(programIn(tree));
  ASSERT_TRUE(passTitle(s));
  s.sendKeys(keys::kEnter);
  ASSERT_TRUE(waitForNotice(s));
  s.sendKeys("a,b\r");
  ExpectedScreen screen = selectionNotice();
  screen.put(13, 59, "a,b", brightWhite, blue);
  screen.put(15, 1, texts::kRedoFromStart, brightWhite, blue);
  screen.put(16, 1, texts::kNoticePrompt, brightWhite, blue);
  ASSERT_TRUE(waitForScreen(s, screen, CursorPosition{16, 42}, "the prompt again on row 16"));
  s.sendKeys(keys::kEnter);
  quitWithThree(s);
}

TEST_F(MainMenu, AQuotedCommaIsPartOfTheSelection) {
  PtySession s(programIn(tree));
  ASSERT_TRUE(passTitle(s));
  s.sendKeys("\"1,2\"\r");  // the text 1,2 reads as 1
  ASSERT_TRUE(waitForFixedPage(s, 1, fixed[0]));
  s.sendKeys("q");
  quitWithThree(s);
}

TEST_F(MainMenu, QuitLeavesABlankBlueScreenAndEndsWithStatusZero) {
  for (const char* typed : {"3", " 3 ", "3.0", "3e0"}) {
    SCOPED_TRACE(std::string("selection \"") + typed + "\"");
    PtySession s(programIn(tree));
    ASSERT_TRUE(passTitle(s));
    quitWithThree(s, typed);
  }
}

TEST_F(MainMenu, CtrlCEndsTheRunWithTheBreakReportAfterTheTypedCharacters) {
  PtySession s(programIn(tree));
  ASSERT_TRUE(passTitle(s));
  s.sendKeys("12");
  s.sendKeys(keys::kLeft);
  s.sendKeys(keys::kLeft);
  ASSERT_TRUE(asAssertion(s.waitForCursor(15, 39)));
  s.sendKeys(keys::kCtrlC);
  // The break goes to the end of the typed text first.
  ASSERT_TRUE(asAssertion(s.waitForText(15, 39, "12*Break*")));
  EXPECT_EQ(s.cell(15, 45).background, lightGrey) << "the report keeps the colours of the cells";
  ASSERT_TRUE(asAssertion(s.waitForText(16, 1, texts::kHitAnyKey)));
  ASSERT_TRUE(pressKeyAfterPrompt(s));
  EXPECT_EQ(s.waitExit(), exitedWith(0));
  EXPECT_TRUE(terminalHandedBack(s));
  EXPECT_EQ(tree.snapshot(), dataAtStart);
}

TEST_F(MainMenu, TheKeyLabelLineLeftOnIsSwitchedOffBeforeTheNextMenu) {
  PtySession s(programIn(tree));
  ASSERT_TRUE(passTitle(s));
  s.sendKeys(keys::kCtrlT);
  ExpectedScreen labelled = mainMenu();
  labelled.put(25, 1, texts::kEyLabelLine, brightWhite, blue);
  ASSERT_TRUE(waitForScreen(s, labelled, CursorPosition{15, 39}, "the key label line on row 25"));
  s.sendKeys(keys::kEnter);
  ASSERT_TRUE(waitForNotice(s, true));
  s.sendKeys(keys::kEnter);
  ASSERT_TRUE(waitForMenu(s)) << "the menu is drawn exactly as always";
  quitWithThree(s);
}

TEST_F(MainMenu, SelectionsThatCannotBeReadEndTheRunWithTheirReport) {
  struct Case {
    const char* typed;
    const char* message;
  };
  const Case cases[] = {{"1E400", "Overflow"}, {"1.5%", "Type mismatch"}, {"32768%", "Type mismatch"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("selection \"") + c.typed + "\"");
    PtySession s(programIn(tree));
    ASSERT_TRUE(passTitle(s));
    s.sendKeys(c.typed);
    s.sendKeys(keys::kEnter);
    // After Enter the cursor is at 16,1: the report line, an empty line, the prompt.
    ASSERT_TRUE(asAssertion(s.waitForText(19, 1, texts::kHitAnyKey)));
    EXPECT_TRUE(isReportLine(s.rowText(17), c.message)) << s.screenDump();
    EXPECT_EQ(s.rowText(18, 1, 23), std::string(23, ' '));
    ASSERT_TRUE(pressKeyAfterPrompt(s));
    EXPECT_EQ(s.waitExit(), exitedWith(255));
    EXPECT_TRUE(terminalHandedBack(s));
  }
}

}  // namespace
}  // namespace trelkova::e2e
