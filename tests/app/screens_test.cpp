// The title screen, the main menu and the notice as the user sees them.
#include <gtest/gtest.h>

#include "support/program_fixture.hpp"
#include "support/screen_model.hpp"

namespace trelkova::testing {
namespace {

const std::uint8_t kCyanOnBlue = attr(1, 3);
const std::uint8_t kWhiteOnBlue = attr(15, 1);
const std::uint8_t kYellowOnBlue = attr(14, 1);
const std::uint8_t kBlack = attr(0, 0);
const std::uint8_t kBlackOnGrey = attr(0, 7);

// Runs a screen until its line entry waits for a key the script does not have.
template <typename Screen>
void runUntilKeyWait(Screen&& screen) {
  EXPECT_THROW(screen(), ScriptExhausted);
}

ExpectedCells titleWhileWaiting() {
  ExpectedCells e(kCyanOnBlue);
  e.text(1, 1, "                         VELMORAN TISKABEL QUENDRA FALOPH                       ", kWhiteOnBlue);
  e.box(4, 20, 7, 62, kYellowOnBlue);
  e.text(5, 21, "     KALVENOR TEPUM ZOSTRAVEL QINDAR     ", kWhiteOnBlue);
  e.text(6, 21, "   Regulator data at the touch of a key  ", kWhiteOnBlue);
  e.fill(5, 63, 7, 64, kBlack).fill(8, 22, 8, 64, kBlack);
  e.box(10, 20, 17, 62, kYellowOnBlue);
  const char* lines[] = {"      This program allows you to select  ", " a 3 pin IC regulator from a list of the ",
                         " the most popular regulators used by     ", " hobbyist's today.  Provided is the most ",
                         " importent data requird when selecting an", " IC regulator for a project.             "};
  for (int i = 0; i < 6; ++i) e.text(11 + i, 21, lines[i], kWhiteOnBlue);
  e.fill(12, 63, 18, 64, kBlack).fill(18, 22, 18, 64, kBlack);
  e.fill(24, 1, 24, 80, kWhiteOnBlue);
  e.text(25, 1, "                            Press <ENTER> to continue.                          ", kWhiteOnBlue);
  return e;
}

TEST(TitleScreen, ShowsBoxesShadowsAndTextShiftedUpByTheLastLine) {
  ProgramFixture f;
  runUntilKeyWait([&] { showTitleScreen(f.program); });
  EXPECT_TRUE(sameCells(f.screen.cells(), titleWhileWaiting().cells));
  EXPECT_EQ(f.screen.row(), 25);
  EXPECT_EQ(f.screen.column(), 55);
  EXPECT_EQ(f.display.lastCursor, CursorShape::underline);
  EXPECT_TRUE(sameCells(f.display.lastCells, f.screen.cells())) << "the wait shows the finished screen";
}

TEST(TitleScreen, EnterScrollsOnceMoreAndKeepsTheReplyApart) {
  ProgramFixture f;
  f.keys.type("hello\r");
  showTitleScreen(f.program);
  EXPECT_EQ(f.variables.titleReply, "hello");
  ExpectedCells before = titleWhileWaiting();
  // Rows 2-24 moved up by one; the new row 24 blank in bright white on blue.
  EXPECT_EQ(f.screen.cell(1, 1).attribute, kCyanOnBlue);
  for (int r = 1; r <= 23; ++r)
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(f.screen.cell(r, c), before.cells[cellIndex(r + 1, c)]) << r << "," << c;
  EXPECT_EQ(f.screen.cell(24, 1), (Cell{32, kWhiteOnBlue}));
  EXPECT_EQ(rowText(f.screen, 25).substr(54, 5), "hello");
  EXPECT_EQ(f.screen.row(), 24);
  EXPECT_EQ(f.screen.column(), 1);
}

ExpectedCells menuWhileTyping() {
  ExpectedCells e(attr(0, 3));
  e.text(1, 1, "                     ZORT - KALVENOR TEPUM ZOSTRAVEL QINDAR                     ", kWhiteOnBlue);
  e.box(5, 23, 7, 59, kYellowOnBlue);
  e.text(6, 24, "              MAIN MENU            ", kYellowOnBlue);
  for (int r = 8; r <= 16; r += 2) e.fill(r, 23, r, 60, kBlackOnGrey);
  e.text(9, 23, " (1) Select a fixed IC regulator.    ", kBlackOnGrey);
  e.text(11, 23, " (2) Select a Varable IC regulator.  ", kBlackOnGrey);
  e.text(13, 23, " (3) Quit this program.              ", kBlackOnGrey);
  e.text(15, 23, "     Selection is                    ", kBlackOnGrey);
  e.fill(6, 60, 17, 61, kBlack).fill(17, 24, 17, 61, kBlack);
  e.fill(15, 38, 15, 40, kWhiteOnBlue);
  e.fill(24, 1, 24, 80, kWhiteOnBlue);
  e.text(25, 1, "                 Make a selection from the MAIN MENU then <ENTER>.              ", kWhiteOnBlue);
  return e;
}

TEST(MainMenu, ShowsTheMenuWithTheFieldOverTheWordIs) {
  ProgramFixture f;
  runUntilKeyWait([&] { showMainMenu(f.program); });
  EXPECT_TRUE(sameCells(f.screen.cells(), menuWhileTyping().cells));
  EXPECT_EQ(rowText(f.screen, 15).substr(22, 16), "     Selection  ");
  EXPECT_EQ(f.screen.row(), 15);
  EXPECT_EQ(f.screen.column(), 39);
  EXPECT_EQ(f.screen.foreground(), 15);
  EXPECT_EQ(f.screen.background(), 1);
}

TEST(MainMenu, ReturnsTheTypedItemAndEndsTheLineBelowIt) {
  ProgramFixture f;
  f.keys.type("  12  \r");
  EXPECT_EQ(showMainMenu(f.program), "12");
  EXPECT_EQ(f.screen.row(), 16);
  EXPECT_EQ(f.screen.column(), 1);
}

TEST(MainMenu, DrawsAsAlwaysWhenAnEarlierEntryLeftTheLabelLineOn) {
  ProgramFixture f;
  f.screen.toggleKeyLabels();
  runUntilKeyWait([&] { showMainMenu(f.program); });
  EXPECT_FALSE(f.screen.keyLabelsShown());
  EXPECT_TRUE(sameCells(f.screen.cells(), menuWhileTyping().cells));
}

TEST(MainMenu, CommaGivesRedoFromStartBelowTheEntry) {
  ProgramFixture f;
  f.keys.type("1,2\r");
  runUntilKeyWait([&] { showMainMenu(f.program); });
  EXPECT_EQ(rowText(f.screen, 15).substr(38, 3), "1,2");
  EXPECT_EQ(rowText(f.screen, 17).substr(0, 15), "Redo from start");
  EXPECT_EQ(f.screen.cell(17, 1).attribute, kWhiteOnBlue);
  EXPECT_EQ(f.screen.row(), 18);
  EXPECT_EQ(f.screen.column(), 1);
}

TEST(SelectionNotice, BellTextAndPromptInBrightWhiteOnBlue) {
  ProgramFixture f;
  f.screen.setColors(0, 1);
  runUntilKeyWait([&] { showSelectionError(f.program); });
  ExpectedCells e(kWhiteOnBlue);
  e.text(11, 15, "You must select 1, 2, or 3 from the MAIN MENU", kWhiteOnBlue);
  e.text(13, 18, "Press <ENTER> to return to the MAIN MENU.", kWhiteOnBlue);
  EXPECT_TRUE(sameCells(f.screen.cells(), e.cells));
  EXPECT_EQ(f.display.bells, 1);
  EXPECT_EQ(f.screen.row(), 13);
  EXPECT_EQ(f.screen.column(), 59);
}

TEST(SelectionNotice, SetsTheForegroundOnlyAndKeepsWhateverBackgroundWasSet) {
  ProgramFixture f;
  f.screen.setColors(0, 4);
  runUntilKeyWait([&] { showSelectionError(f.program); });
  EXPECT_EQ(f.screen.cell(1, 1).attribute, attr(15, 4));
  EXPECT_EQ(f.screen.cell(11, 15).attribute, attr(15, 4));
  EXPECT_EQ(f.screen.background(), 4);
}

TEST(SelectionNotice, DiscardsWhatWasTyped) {
  ProgramFixture f;
  f.keys.type("3\r");
  showSelectionError(f.program);
  EXPECT_EQ(f.variables.selectionText, "");
  EXPECT_EQ(f.screen.row(), 14);
}

}  // namespace
}  // namespace trelkova::testing
