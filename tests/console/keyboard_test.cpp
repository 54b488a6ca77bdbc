#include "console/keyboard.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/runtime_error.hpp"
#include "support/fakes.hpp"
#include "support/screen_model.hpp"

namespace trelkova {
namespace {

using testing::FakeDisplay;
using testing::FakeKeySource;
using testing::rowText;
using testing::ScriptExhausted;
using testing::StringSink;

constexpr KeyPress kEnterKey{13, 28}, kEscKey{27, 1}, kBackspaceKey{8, 14}, kTabKey{9, 15}, kCtrlC{3, 46},
    kCtrlBreak{0, 0}, kCtrlT{20, 20}, kCtrlE{5, 18}, kHomeKey{0, 71}, kEndKey{0, 79}, kLeftKey{0, 75}, kRightKey{0, 77},
    kUpKey{0, 72}, kDownKey{0, 80}, kInsKey{0, 82}, kDelKey{0, 83}, kCtrlLeft{0, 115}, kCtrlRight{0, 116},
    kPgUpKey{0, 73};

constexpr std::uint8_t kBrightWhiteOnBlue = 0x1F;

std::string letters(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

// The screen and its cursor as they were when the editor asked for a key.
struct ScreenAtWait {
  CellGrid cells;
  int row;
  int column;
  std::string text(int r, int c, int count) const {
    std::string s;
    for (int i = 0; i < count; ++i) s += static_cast<char>(cells[cellIndex(r, c + i)].code);
    return s;
  }
};

struct RecordingKeys : FakeKeySource {
  const TextScreen* screen = nullptr;
  std::vector<ScreenAtWait> atWaits;
  std::optional<KeyPress> waitKey() override {
    atWaits.push_back(ScreenAtWait{screen->cells(), screen->row(), screen->column()});
    return FakeKeySource::waitKey();
  }
};

class KeyboardTest : public ::testing::Test {
 protected:
  FakeDisplay display;
  RecordingKeys keys;
  TextScreen screen{&display};
  Keyboard keyboard{screen, keys};

  KeyboardTest() { keys.screen = &screen; }

  // The screen when the last key of the script (usually Enter) was asked for.
  const ScreenAtWait& beforeLastKey() const { return keys.atWaits.back(); }
  void expectCursorBeforeLastKey(int row, int column) const {
    EXPECT_EQ(beforeLastKey().row, row);
    EXPECT_EQ(beforeLastKey().column, column);
  }

  // Keys typed one at a time: each arrives only once the editor waits.
  void typeLater(std::string_view chars) {
    for (unsigned char c : chars) keys.later.push_back(KeyPress{c, 0});
  }
  void pressLater(std::initializer_list<KeyPress> pressed) {
    for (KeyPress k : pressed) keys.later.push_back(k);
  }
  // Runs the line input until the script runs out, leaving it mid-edit.
  void editUntilScriptEnds(TextView prompt = "") { EXPECT_THROW(keyboard.readLine(prompt), ScriptExhausted); }

  void atMenuField() {
    screen.setColors(15, 1);
    screen.moveCursor(15, 39);
  }
  // The title screen's input: a marker on row 2 to see the scroll, input at 25,55.
  void atTitlePrompt() {
    screen.setColors(15, 1);
    screen.moveCursor(2, 1);
    screen.writeText("marker", false);
    screen.moveCursor(25, 55);
  }
  std::string cellsAt(int row, int column, int count) const {
    return rowText(screen, row).substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(count));
  }
  void expectCursor(int row, int column) const {
    EXPECT_EQ(screen.row(), row);
    EXPECT_EQ(screen.column(), column);
  }
};

// --- the title prompt: the 26th character fills column 80 of row 25

TEST(KeyboardTitlePromptTest, TheWrapAfterColumn80OfRow25ScrollsAndInputGoesOnAtRow24) {
  for (bool typedAhead : {false, true}) {
    for (int count : {25, 26, 27}) {
      SCOPED_TRACE(::testing::Message() << count << " characters, typed ahead " << typedAhead);
      FakeDisplay display;
      FakeKeySource keys;
      TextScreen screen{&display};
      Keyboard keyboard{screen, keys};
      screen.setColors(15, 1);
      screen.moveCursor(2, 1);
      screen.writeText("marker", false);
      screen.moveCursor(25, 55);
      const std::string typed = letters(count);
      for (unsigned char c : typed) (typedAhead ? keys.keys : keys.later).push_back(KeyPress{c, 0});
      EXPECT_THROW(keyboard.readLine(""), ScriptExhausted);

      EXPECT_EQ(rowText(screen, 25).substr(54), typed.substr(0, 26) + std::string(26 - std::min(count, 26), ' '));
      if (count < 26) {
        EXPECT_EQ(rowText(screen, 2).substr(0, 6), "marker");
        EXPECT_EQ(display.lastRow, 25);
        EXPECT_EQ(display.lastColumn, 55 + count);
        continue;
      }
      // Rows 1-24 scrolled once: the marker is on row 1, row 24 is blank in
      // the current colours but for the 27th character.
      EXPECT_EQ(rowText(screen, 1).substr(0, 6), "marker");
      const auto at24 = static_cast<std::uint8_t>(count == 27 ? typed[26] : ' ');
      EXPECT_EQ(screen.cell(24, 1), (Cell{at24, kBrightWhiteOnBlue}));
      EXPECT_EQ(rowText(screen, 24).substr(1), std::string(79, ' '));
      EXPECT_EQ(display.lastRow, 24);
      EXPECT_EQ(display.lastColumn, count == 26 ? 1 : 2);
      EXPECT_EQ(display.lastCursor, CursorShape::underline);
    }
  }
}

TEST_F(KeyboardTest, EnterOnTheTitlePromptEndsTheLineWithAScroll) {
  atTitlePrompt();
  pressLater({kEnterKey});
  EXPECT_EQ(keyboard.readLine(""), "");
  EXPECT_EQ(rowText(screen, 1).substr(0, 6), "marker");
  expectCursor(24, 1);
}

TEST_F(KeyboardTest, EnterEndsTheLineFromTheCellOfTheEditingPosition) {
  atMenuField();
  typeLater("1");
  pressLater({kEnterKey});
  EXPECT_EQ(keyboard.readLine(""), "1");
  expectCursor(16, 1);
  EXPECT_EQ(screen.cell(15, 39), (Cell{'1', kBrightWhiteOnBlue}));

  // A line that wraps onto row 16, with Enter pressed on row 15.
  screen.moveCursor(15, 75);
  typeLater("abcdefgh");
  pressLater({kHomeKey, kEnterKey});
  EXPECT_EQ(keyboard.readLine(""), "abcdefgh");
  expectCursor(16, 1);
  EXPECT_EQ(cellsAt(16, 1, 2), "gh");
}

// --- editing keys on the screen

TEST_F(KeyboardTest, EscErasesTheEntryAndInputGoesOnWhereItBegan) {
  atMenuField();
  typeLater("123");
  pressLater({kEscKey});
  typeLater("4");
  pressLater({kEnterKey});
  EXPECT_EQ(keyboard.readLine(""), "4");
  const ScreenAtWait& afterEsc = keys.atWaits[4];
  EXPECT_EQ(afterEsc.text(15, 39, 3), "   ");
  EXPECT_EQ(afterEsc.row, 15);
  EXPECT_EQ(afterEsc.column, 39);
  EXPECT_EQ(cellsAt(15, 39, 3), "4  ");
}

TEST_F(KeyboardTest, EraseLineReturnsToTheStartCellAfterTheScreenScrolled) {
  // Input from row 24, column 70: the wrap scrolls, so the entry now begins on row 23.
  screen.moveCursor(24, 70);
  typeLater(letters(15));
  pressLater({kEscKey});
  editUntilScriptEnds();
  expectCursor(23, 70);
  EXPECT_EQ(cellsAt(23, 70, 11), std::string(11, ' '));
  EXPECT_EQ(cellsAt(24, 1, 4), "    ");

  // From the title prompt the line went on at row 24; Esc returns to 25,55.
  FakeKeySource titleKeys;
  TextScreen titleScreen;
  Keyboard titleKeyboard{titleScreen, titleKeys};
  titleScreen.moveCursor(25, 55);
  for (unsigned char c : letters(30)) titleKeys.later.push_back(KeyPress{c, 0});
  titleKeys.later.push_back(kEscKey);
  titleKeys.later.push_back(KeyPress{'z', 0});
  EXPECT_THROW(titleKeyboard.readLine(""), ScriptExhausted);
  EXPECT_EQ(titleScreen.row(), 25);
  EXPECT_EQ(titleScreen.column(), 56);
  EXPECT_EQ(rowText(titleScreen, 25).substr(54), "z" + std::string(25, ' '));
  EXPECT_EQ(rowText(titleScreen, 24).substr(0, 4), "    ");
}

TEST_F(KeyboardTest, InsThenXAtTheStartInsertsAndLeftSwitchesBackToOverwrite) {
  atMenuField();
  typeLater("12");
  pressLater({kHomeKey, kInsKey});
  typeLater("X");
  pressLater({kLeftKey});
  typeLater("Y");
  pressLater({kEnterKey});
  EXPECT_EQ(keyboard.readLine(""), "Y12");
  EXPECT_EQ(keys.atWaits[5].text(15, 39, 3), "X12");
  EXPECT_EQ(keys.atWaits[5].column, 40);
  EXPECT_EQ(cellsAt(15, 39, 4), "Y12 ");
  expectCursorBeforeLastKey(15, 40);
}

TEST_F(KeyboardTest, TheCursorIsAnUnderlineInOverwriteAndAHalfBlockInInsertAtEveryWait) {
  atMenuField();
  typeLater("12");
  pressLater({kHomeKey, kInsKey});
  typeLater("X");
  pressLater({kLeftKey});
  editUntilScriptEnds();
  using enum CursorShape;
  EXPECT_EQ(display.cursorHistory,
            (std::vector<CursorShape>{underline, underline, underline, underline, halfBlock, halfBlock, underline}));
  // Polling keys shows no cursor.
  keyboard.pollKey();
  EXPECT_EQ(display.lastCursor, hidden);
}

TEST_F(KeyboardTest, BackspaceAtPositionZeroRemovesTheFirstCharacter) {
  atMenuField();
  typeLater("abc");
  pressLater({kHomeKey, kBackspaceKey, kEnterKey});
  EXPECT_EQ(keyboard.readLine(""), "bc");
  EXPECT_EQ(cellsAt(15, 39, 3), "bc ");
  expectCursorBeforeLastKey(15, 39);
}

TEST_F(KeyboardTest, BackspaceOnAnEmptyLineDoesNothing) {
  atMenuField();
  pressLater({kBackspaceKey, kBackspaceKey, kEnterKey});
  EXPECT_EQ(keyboard.readLine(""), "");
  EXPECT_EQ(display.bells, 0);
  EXPECT_EQ(cellsAt(15, 38, 3), "   ");
}

TEST_F(KeyboardTest, BackspaceInTheMiddleClosesTheGap) {
  atMenuField();
  typeLater("abcd");
  pressLater({kLeftKey, kBackspaceKey});
  editUntilScriptEnds();
  EXPECT_EQ(cellsAt(15, 39, 4), "abd ");
  expectCursor(15, 41);
}

TEST_F(KeyboardTest, TabAtPosition3WritesFiveBlanksToPosition8) {
  atMenuField();
  screen.writeText(std::string(20, '#'), false);
  screen.moveCursor(15, 39);
  typeLater("abc");
  pressLater({kTabKey});
  typeLater("X");
  pressLater({kEnterKey});
  EXPECT_EQ(keyboard.readLine(""), "abc     X");
  const ScreenAtWait& afterTab = keys.atWaits[4];
  EXPECT_EQ(afterTab.text(15, 39, 9), "abc     #");
  EXPECT_EQ(afterTab.column, 47);
}

TEST_F(KeyboardTest, The256thCharacterRingsAndIsNotShown) {
  atMenuField();
  typeLater(std::string(255, 'x'));
  typeLater("y");
  pressLater({kEnterKey});
  EXPECT_EQ(keyboard.readLine(""), std::string(255, 'x'));
  EXPECT_EQ(display.bells, 1);
  // 255 characters from 15,39: the cell of position 255 is 18,54.
  EXPECT_EQ(cellsAt(18, 1, 54), std::string(53, 'x') + " ");
  expectCursorBeforeLastKey(18, 54);
}

TEST_F(KeyboardTest, RightAtTheEndAddsABlankThatTheItemLoses) {
  atMenuField();
  typeLater("12");
  pressLater({kRightKey});
  typeLater("3");
  pressLater({kEnterKey});
  EXPECT_EQ(keyboard.readLine(""), "12 3");
  EXPECT_EQ(keys.atWaits[3].column, 42);

  screen.moveCursor(15, 39);
  typeLater("12");
  pressLater({kRightKey, kEnterKey});
  EXPECT_EQ(keyboard.readLine(""), "12");
}

TEST_F(KeyboardTest, FunctionKeysAreSilentUpAndDownRing) {
  atMenuField();
  typeLater("ab");
  for (int scan : {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 133, 134}) {
    pressLater({KeyPress{0, static_cast<std::uint8_t>(scan)}});
  }
  editUntilScriptEnds();
  EXPECT_EQ(display.bells, 0);
  EXPECT_EQ(cellsAt(15, 39, 3), "ab ");
  expectCursor(15, 41);
  pressLater({kUpKey, kDownKey, kPgUpKey, KeyPress{7, 34}});
  editUntilScriptEnds();
  EXPECT_EQ(display.bells, 4);
}

TEST_F(KeyboardTest, DelRemovesTheCharacterAtThePosition) {
  atMenuField();
  typeLater("abc");
  pressLater({kHomeKey, kRightKey, kDelKey, kEndKey, kDelKey, kEnterKey});
  EXPECT_EQ(keyboard.readLine(""), "ac");
  EXPECT_EQ(keys.atWaits[6].text(15, 39, 3), "ac ");
  EXPECT_EQ(keys.atWaits[6].column, 40);
  expectCursorBeforeLastKey(15, 41);
}

TEST_F(KeyboardTest, WordLeftAndRightMoveTheCursorByWords) {
  atMenuField();
  typeLater("ab cd-ef");
  // Ctrl-B is word left too, Ctrl-F word right.
  pressLater({kCtrlLeft, kCtrlLeft, KeyPress{2, 48}, kCtrlRight, KeyPress{6, 33}, KeyPress{6, 33}, kEnterKey});
  EXPECT_EQ(keyboard.readLine(""), "ab cd-ef");
  const int columns[] = {45, 42, 39, 42, 45, 47};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(keys.atWaits[static_cast<std::size_t>(9 + i)].column, columns[i]) << i;
}

TEST_F(KeyboardTest, EraseToEndCutsTheLineAtThePosition) {
  atMenuField();
  typeLater("abcdef");
  pressLater({kHomeKey, kRightKey, kRightKey, kCtrlE, kEnterKey});
  EXPECT_EQ(keyboard.readLine(""), "ab");
  EXPECT_EQ(cellsAt(15, 39, 6), "ab    ");
  expectCursorBeforeLastKey(15, 41);
}

TEST_F(KeyboardTest, CtrlTTogglesTheKeyLabelLine) {
  atMenuField();
  typeLater("1");
  pressLater({kCtrlT});
  editUntilScriptEnds();
  EXPECT_TRUE(screen.keyLabelsShown());
  EXPECT_EQ(rowText(screen, 25).substr(0, 17), "1       2       3");
  expectCursor(15, 40);
  atMenuField();
  typeLater("2");
  pressLater({kCtrlT, kEnterKey});
  EXPECT_EQ(keyboard.readLine(""), "2");
  EXPECT_FALSE(screen.keyLabelsShown());
  EXPECT_EQ(rowText(screen, 25), std::string(80, ' '));
}

TEST_F(KeyboardTest, ControlCharactersOfTheTableAreStoredAndShownAsGlyphs) {
  atMenuField();
  typeLater("\x01\x04\x1a\x7f\xe0");
  pressLater({kEnterKey});
  EXPECT_EQ(keyboard.readLine(""), "\x01\x04\x1a\x7f\xe0");
  EXPECT_EQ(cellsAt(15, 39, 5), "\x01\x04\x1a\x7f\xe0");
}

TEST_F(KeyboardTest, LeftFromColumn1GoesToColumn80OfTheLinesRowAbove) {
  screen.moveCursor(15, 75);
  typeLater("abcdefgh");
  pressLater({kLeftKey, kLeftKey, kLeftKey});
  typeLater("X");
  pressLater({kEnterKey});
  EXPECT_EQ(keyboard.readLine(""), "abcdeXgh");
  const ScreenAtWait& afterLefts = keys.atWaits[11];
  EXPECT_EQ(afterLefts.row, 15);
  EXPECT_EQ(afterLefts.column, 80);
  EXPECT_EQ(beforeLastKey().text(15, 75, 6), "abcdeX");
  EXPECT_EQ(beforeLastKey().text(16, 1, 3), "gh ");
  expectCursorBeforeLastKey(16, 1);
}

TEST_F(KeyboardTest, ALineGoneOnFromRow25ToRow24KeepsItsCells) {
  // The line continues on row 24, above its start: Left from 24,1 shows the
  // cursor on 25,80, the cell of the character at the position.
  atTitlePrompt();
  const std::string typed = letters(27);
  typeLater(typed);
  pressLater({kLeftKey, kLeftKey});
  typeLater("XY");
  pressLater({kEnterKey});
  EXPECT_EQ(keyboard.readLine(""), typed.substr(0, 25) + "XY");
  const ScreenAtWait& afterLefts = keys.atWaits[29];
  EXPECT_EQ(afterLefts.row, 25);
  EXPECT_EQ(afterLefts.column, 80);
  EXPECT_EQ(beforeLastKey().text(25, 80, 1), "X");
  EXPECT_EQ(beforeLastKey().text(24, 1, 2), "Y ");
  // Rewriting from 25,80 on passes column 80 of row 25 again, which ends that
  // row once more: rows 1-24 scrolled a second time, leaving the earlier
  // copy of the 27th character on row 23.
  EXPECT_EQ(beforeLastKey().text(23, 1, 1), typed.substr(26, 1));
  EXPECT_EQ(beforeLastKey().text(1, 1, 6), std::string(6, ' '));
  expectCursorBeforeLastKey(24, 2);
}

TEST_F(KeyboardTest, ARewriteThatWrapsFromRow25ScrollsAgain) {
  atTitlePrompt();
  const std::string typed = letters(30);
  typeLater(typed);
  pressLater({kHomeKey, kDelKey, kEnterKey});
  EXPECT_EQ(keyboard.readLine(""), typed.substr(1));
  const ScreenAtWait& afterDel = beforeLastKey();
  EXPECT_EQ(afterDel.text(25, 55, 26), typed.substr(1, 26));
  // The writer ended the line on row 25 once more: rows 1-24 moved up again,
  // and the rest of the line is written on the new row 24.
  EXPECT_EQ(afterDel.text(23, 1, 4), typed.substr(26, 4));
  EXPECT_EQ(afterDel.text(24, 1, 4), typed.substr(27, 3) + " ");
  EXPECT_EQ(afterDel.text(1, 1, 6), std::string(6, ' '));  // the marker went off the top
  expectCursorBeforeLastKey(25, 55);
}

TEST_F(KeyboardTest, APromptThatEndsInColumn80StartsTheInputOnTheNextRow) {
  screen.moveCursor(1, 75);
  typeLater("x");
  editUntilScriptEnds("abcdef");
  EXPECT_EQ(cellsAt(1, 75, 6), "abcdef");
  EXPECT_EQ(screen.cell(2, 1).code, 'x');
  expectCursor(2, 2);

  // On row 24 the completed wrap scrolls: the prompt is now on row 23.
  screen.moveCursor(24, 75);
  pressLater({kEnterKey});
  EXPECT_EQ(keyboard.readLine("ghijkl"), "");
  EXPECT_EQ(beforeLastKey().text(23, 75, 6), "ghijkl");
  expectCursorBeforeLastKey(24, 1);
}

// --- the pending batch

TEST_F(KeyboardTest, KeysTypedAheadAreStoredSixteenAtATime) {
  screen.moveCursor(15, 39);
  const std::string typed = letters(17);
  keys.type(typed).press(kEnterKey);
  EXPECT_EQ(keyboard.readLine(""), typed);
  ASSERT_EQ(keys.atWaits.size(), 18u);
  for (std::size_t i = 0; i < 17; ++i) EXPECT_EQ(keys.atWaits[i].text(15, 39, 20), std::string(20, ' ')) << i;
  // The 17th key found 16 pending and had them stored in one rewrite.
  EXPECT_EQ(keys.atWaits[17].text(15, 39, 20), typed.substr(0, 16) + std::string(4, ' '));
  // Nothing was shown while keys were waiting.
  EXPECT_EQ(display.presents, 0);
}

TEST_F(KeyboardTest, ABatchThatPasses255IsRefusedWholeWithOneBell) {
  atMenuField();
  // 15 batches of 16 are stored (240); the 16th batch would make 256.
  keys.type(std::string(240, 'a')).type(std::string(16, 'b')).type("ccccc").press(kEnterKey);
  EXPECT_EQ(keyboard.readLine(""), std::string(240, 'a') + "ccccc");
  EXPECT_EQ(display.bells, 1);
}

TEST_F(KeyboardTest, AnEditingKeyStoresThePendingCharactersFirst) {
  atMenuField();
  keys.type("abc").press(kLeftKey).type("X").press(kEnterKey);
  EXPECT_EQ(keyboard.readLine(""), "abX");
}

// --- Redo from start

TEST_F(KeyboardTest, ACommaOutsideQuotesAsksAgainBelow) {
  atMenuField();
  typeLater("1,2");
  pressLater({kEnterKey});
  typeLater("7");
  pressLater({kEnterKey});
  EXPECT_EQ(keyboard.readLine(""), "7");
  EXPECT_EQ(cellsAt(15, 39, 3), "1,2");
  EXPECT_EQ(rowText(screen, 16), std::string(80, ' '));
  EXPECT_EQ(cellsAt(17, 1, 16), "Redo from start ");
  EXPECT_EQ(screen.cell(17, 1).attribute, kBrightWhiteOnBlue);
  EXPECT_EQ(cellsAt(18, 1, 2), "7 ");
  expectCursor(19, 1);
}

TEST_F(KeyboardTest, TheNoticePromptIsWrittenAgainAfterARejectedLine) {
  const std::string prompt = "Press <ENTER> to return to the MAIN MENU.";
  screen.moveCursor(13, 18);
  typeLater("a,b");
  pressLater({kEnterKey, kEnterKey});
  EXPECT_EQ(keyboard.readLine(prompt), "");
  EXPECT_EQ(cellsAt(13, 18, 44), prompt + "a,b");
  EXPECT_EQ(cellsAt(15, 1, 15), "Redo from start");
  EXPECT_EQ(cellsAt(16, 1, 41), prompt);
  expectCursor(17, 1);
}

TEST_F(KeyboardTest, QuotedEntriesOnTheScreen) {
  const std::pair<const char*, const char*> accepted[] = {
      {"  12  ", "12"}, {"\"1,2\"", "1,2"}, {"ab\"c", "ab\"c"}, {"\"x\"  ", "x"}};
  for (auto [typed, item] : accepted) {
    screen.moveCursor(5, 1);
    typeLater(typed);
    pressLater({kEnterKey});
    EXPECT_EQ(keyboard.readLine(""), item) << typed;
    expectCursor(6, 1);
  }
  screen.moveCursor(5, 1);
  typeLater("\"x\"y");
  pressLater({kEnterKey, kEnterKey});
  EXPECT_EQ(keyboard.readLine(""), "");
  EXPECT_EQ(cellsAt(7, 1, 15), "Redo from start");
}

// --- break

TEST_F(KeyboardTest, CtrlCAndCtrlBreakEndTheRunWithTheCursorAtTheEndOfTheLine) {
  for (KeyPress breakKey : {kCtrlC, kCtrlBreak}) {
    atMenuField();
    typeLater("123");
    pressLater({kHomeKey, breakKey});
    try {
      keyboard.readLine("");
      ADD_FAILURE() << "no break";
    } catch (const ProgramEnding& ending) {
      EXPECT_EQ(ending.kind, ProgramEnding::onBreak);
    }
    expectCursor(15, 42);
  }
}

TEST_F(KeyboardTest, ABreakStoresWhatWasTypedAheadFirst) {
  atMenuField();
  keys.type("12").press(kCtrlC);
  EXPECT_THROW(keyboard.readLine(""), ProgramEnding);
  EXPECT_EQ(cellsAt(15, 39, 2), "12");
  expectCursor(15, 41);
}

// --- redirected standard input and output

TEST(KeyboardRedirectedTest, BytesOfStandardInputAreCharacterCodes) {
  FakeDisplay display;
  FakeKeySource keys{false};
  TextScreen screen{&display};
  Keyboard keyboard{screen, keys};
  // Carriage return ends the line, line feed does nothing, a zero byte rings.
  keys.type(std::string("1\n2\0\r", 5));
  EXPECT_EQ(keyboard.readLine(""), "12");
  EXPECT_EQ(display.bells, 1);
  EXPECT_EQ(rowText(screen, 1).substr(0, 3), "12 ");
  // Ctrl-C is the break key here too.
  keys.type("\x03");
  EXPECT_THROW(keyboard.readLine(""), ProgramEnding);
}

TEST(KeyboardRedirectedTest, TheEndOfStandardInputInALineIsError62) {
  FakeKeySource keys{false};
  TextScreen screen;
  Keyboard keyboard{screen, keys};
  keys.type("12");
  try {
    keyboard.readLine("");
    ADD_FAILURE() << "no failure";
  } catch (const RuntimeFailure& failure) {
    EXPECT_EQ(failure.errorNumber, errInputPastEndOfFile);
  }
}

TEST(KeyboardRedirectedTest, RedirectedOutputGetsACopyOfEachEnteredLine) {
  FakeDisplay display;
  StringSink output;
  FakeKeySource keys;
  TextScreen screen{&display, &output};
  Keyboard keyboard{screen, keys};
  screen.moveCursor(15, 39);
  keys.type("1,2").press(kEnterKey).type("3").press(kEnterKey);
  EXPECT_EQ(keyboard.readLine(""), "3");
  EXPECT_EQ(output.bytes, "1,2\r\n\r\nRedo from start\r\n3\r\n");
  // The echo and the line ends of the entries stay on the screen.
  EXPECT_EQ(rowText(screen, 15).substr(38, 3), "1,2");
  EXPECT_EQ(rowText(screen, 16).substr(0, 2), "3 ");
  EXPECT_EQ(screen.row(), 17);
}

// --- pollKey

TEST_F(KeyboardTest, PollKeyGivesTheWaitingKeyAsText) {
  const std::pair<KeyPress, Text> cases[] = {
      {{'n', 49}, "n"},
      {{13, 28}, "\r"},
      {{27, 1}, "\x1b"},
      {{8, 14}, "\b"},
      {{3, 46}, "\x03"},
      {{224, 0}, "\xe0"},
      {{0, 75}, Text("\0\x4b", 2)},
      {{224, 75}, Text("\0\x4b", 2)},  // Left of the separate cursor block
      {{240, 72}, Text("\0H", 2)},     // Up with the other prefix
      {{240, 0}, "\xf0"},              // 240 without a scan code is a character
      {{0, 66}, Text("\0B", 2)},       // F8
      {{0, 0}, Text("\0\0", 2)},       // Ctrl-Break
  };
  for (const auto& [key, text] : cases) {
    keys.press(key);
    EXPECT_EQ(keyboard.pollKey(), text) << int(key.character) << "," << int(key.scan);
  }
  EXPECT_EQ(display.bells, 0);
}

TEST_F(KeyboardTest, PollKeyReturnsAtOnceWhileTheScreenChanges) {
  EXPECT_EQ(keyboard.pollKey(), "");
  EXPECT_EQ(keys.waits, 0);
  EXPECT_EQ(display.lastCursor, CursorShape::hidden);
  for (int page = 0; page < 3; ++page) {
    screen.writeText("page " + std::to_string(page), true);
    EXPECT_EQ(keyboard.pollKey(), "");
  }
  EXPECT_EQ(keys.waits, 0);
}

TEST_F(KeyboardTest, PollKeyWaitsWhenNothingChangedSinceTheLastEmptyPoll) {
  screen.writeText("help line", false);
  EXPECT_EQ(keyboard.pollKey(), "");
  // The same help line written again changes no cell.
  screen.moveCursor(1, 1);
  screen.writeText("help line", false);
  typeLater("q");
  EXPECT_EQ(keyboard.pollKey(), "q");
  EXPECT_EQ(keys.waits, 1);
  // The screen was shown before the wait.
  EXPECT_EQ(display.lastCells, screen.cells());
}

TEST(KeyboardRedirectedTest, PollKeyReadsOneByteAndEndsTheRunAtTheEnd) {
  FakeKeySource keys{false};
  TextScreen screen;
  Keyboard keyboard{screen, keys};
  keys.type(std::string("n\0", 2));
  keys.later.push_back(KeyPress{'b', 0});
  EXPECT_EQ(keyboard.pollKey(), "n");
  EXPECT_EQ(keyboard.pollKey(), Text(1, '\0'));
  EXPECT_EQ(keyboard.pollKey(), "b");  // waits for the byte
  try {
    keyboard.pollKey();
    ADD_FAILURE() << "the run did not end";
  } catch (const ProgramEnding& ending) {
    EXPECT_EQ(ending.kind, ProgramEnding::orderly);
  }
}

// --- the end sequence's key wait

TEST_F(KeyboardTest, WaitAnyKeyTakesOneKeyWithoutEchoAndDiscardEmptiesTheQueue) {
  keys.type("ab");
  keyboard.waitAnyKey();
  EXPECT_EQ(keys.keys.size(), 1u);
  EXPECT_EQ(rowText(screen, 1), std::string(80, ' '));
  keyboard.discardWaiting();
  EXPECT_TRUE(keys.keys.empty());

  FakeKeySource ended{false};
  Keyboard atEnd{screen, ended};
  atEnd.waitAnyKey();  // the end of input just returns
}

}  // namespace
}  // namespace trelkova
