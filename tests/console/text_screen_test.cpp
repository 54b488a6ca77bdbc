#include "console/text_screen.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "runtime/runtime_error.hpp"
#include "support/fakes.hpp"
#include "support/screen_model.hpp"

namespace trelkova {
namespace {

using testing::ExpectedCells;
using testing::FakeDisplay;
using testing::rowText;
using testing::sameCells;
using testing::StringSink;

Text chars(int count, char c = 'x') { return Text(static_cast<std::size_t>(count), c); }

// Row r filled with its own letter ('a' for row 1 ...), in attribute 7.
void fillRowsWithLetters(TextScreen& s) {
  for (int r = 1; r <= kScreenRows; ++r) {
    s.moveCursor(r, 1);
    s.writeText(chars(80, static_cast<char>('a' + r - 1)), false);
  }
}

// Everything an operation could change.
struct Snapshot {
  CellGrid cells;
  int row, column, foreground, background;
  std::uint8_t attribute;
  bool keyLabels;
  std::uint64_t revision;
  explicit Snapshot(const TextScreen& s)
      : cells(s.cells()),
        row(s.row()),
        column(s.column()),
        foreground(s.foreground()),
        background(s.background()),
        attribute(s.attribute().value),
        keyLabels(s.keyLabelsShown()),
        revision(s.revision()) {}
  bool operator==(const Snapshot&) const = default;
};

int errorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const RuntimeFailure& f) {
    return f.errorNumber;
  }
  return 0;
}

TEST(TextScreenStart, BlankCellsInWhiteOnBlackAtTopLeft) {
  TextScreen s;
  EXPECT_TRUE(sameCells(s.cells(), ExpectedCells(7).cells));
  EXPECT_EQ(s.row(), 1);
  EXPECT_EQ(s.column(), 1);
  EXPECT_EQ(s.foreground(), 7);
  EXPECT_EQ(s.background(), 0);
  EXPECT_EQ(s.attribute().value, 7);
  EXPECT_FALSE(s.keyLabelsShown());
  EXPECT_FALSE(s.outputRedirected());
}

// --- pending wrap

struct WrapCase {
  const char* name;
  int row, column, length;
  bool endsLine;
  int endRow, endColumn;
};

TEST(TextScreenWrap, WrapIsPendingAfterColumn80) {
  const WrapCase cases[] = {
      {"80 chars, no line end: wrap pending", 2, 1, 80, false, 2, 81},
      {"80 chars and a line end: next row, no blank row", 2, 1, 80, true, 3, 1},
      {"69 chars from column 12 and a line end", 2, 12, 69, true, 3, 1},
      {"81 chars: the last on the next row", 2, 1, 81, false, 3, 2},
      {"79 chars and a line end", 2, 1, 79, true, 3, 1},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextScreen s;
    s.moveCursor(c.row, c.column);
    s.writeText(chars(c.length), c.endsLine);
    EXPECT_EQ(s.row(), c.endRow);
    EXPECT_EQ(s.column(), c.endColumn);
    ExpectedCells expected(7);
    const int onFirstRow = std::min(c.length, 81 - c.column);
    expected.text(c.row, c.column, chars(onFirstRow), 7);
    if (c.length > onFirstRow) expected.text(c.row + 1, 1, chars(c.length - onFirstRow), 7);
    EXPECT_TRUE(sameCells(s.cells(), expected.cells));
  }
}

// --- the line end and its scroll

struct LineEndCase {
  int row;
  bool scrolls;
};

TEST(TextScreenLineEnd, RowsOneTo24ScrollOnRows24And25) {
  for (const LineEndCase c : {LineEndCase{23, false}, LineEndCase{24, true}, LineEndCase{25, true}}) {
    SCOPED_TRACE(c.row);
    TextScreen s;
    fillRowsWithLetters(s);
    s.setColors(14, 1);
    s.moveCursor(c.row, 30);
    s.newLine();
    EXPECT_EQ(s.row(), 24);
    EXPECT_EQ(s.column(), 1);
    ExpectedCells expected(7);
    if (c.scrolls) {
      for (int r = 1; r <= 23; ++r) expected.text(r, 1, chars(80, static_cast<char>('a' + r)), 7);
      expected.fill(24, 1, 24, 80, 0x1E);
    } else {
      for (int r = 1; r <= 24; ++r) expected.text(r, 1, chars(80, static_cast<char>('a' + r - 1)), 7);
    }
    // Row 25 lies outside the scrolling region and keeps what was written there.
    expected.text(25, 1, chars(80, 'y'), 7);
    EXPECT_TRUE(sameCells(s.cells(), expected.cells));
  }
}

TEST(TextScreenLineEnd, OneMoreCharacterAfterAFullRow25ScrollsAndLandsOnRow24) {
  TextScreen s;
  s.moveCursor(1, 1);
  s.writeText("top", false);
  s.moveCursor(2, 1);
  s.writeText("second", false);
  s.moveCursor(25, 1);
  s.writeText(chars(80, 'z'), false);
  EXPECT_EQ(s.row(), 25);
  EXPECT_EQ(s.column(), 81);
  s.writeText("Q", false);  // one character: does not fit in the pending wrap
  EXPECT_EQ(s.row(), 24);
  EXPECT_EQ(s.column(), 2);
  ExpectedCells expected(7);
  expected.text(1, 1, "second", 7).text(24, 1, "Q", 7).text(25, 1, chars(80, 'z'), 7);
  EXPECT_TRUE(sameCells(s.cells(), expected.cells));
}

TEST(TextScreenLineEnd, CharacterInThePendingWrapOfRow25AlsoScrolls) {
  // The line editor's echo: no fit check, only the pending wrap.
  TextScreen s;
  s.moveCursor(25, 1);
  s.writeText(chars(80, 'z'), false);
  s.echoChar('Q');
  EXPECT_EQ(s.row(), 24);
  EXPECT_EQ(s.column(), 2);
  EXPECT_EQ(s.cell(24, 1).code, 'Q');
  EXPECT_EQ(s.cell(25, 80).code, 'z');
}

// --- the fit check

struct FitCase {
  const char* name;
  int column;
  Text text;
  int textRow, textColumn, endRow, endColumn;
};

TEST(TextScreenFitCheck, ItemThatDoesNotFitStartsOnTheNextRow) {
  const FitCase cases[] = {
      {"10 chars at column 71 end in column 80", 71, chars(10), 5, 71, 5, 81},
      {"10 chars at column 75 go to the next row", 75, chars(10), 6, 1, 6, 11},
      {"number item \" 5 \" at column 78 fits", 78, " 5 ", 5, 78, 5, 81},
      {"number item \" 5 \" at column 79 moves", 79, " 5 ", 6, 1, 6, 4},
      {"at column 1 even a long item stays", 1, chars(300), 5, 1, 8, 61},
      {"256 chars at column 2 never fit", 2, chars(256), 6, 1, 9, 17},
      {"255 chars at column 2 do not fit either", 2, chars(255), 6, 1, 9, 16},
      {"empty item at column 80 always fits", 80, "", 5, 80, 5, 80},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextScreen s;
    s.moveCursor(5, c.column);
    s.writeText(c.text, false);
    EXPECT_EQ(s.row(), c.endRow);
    EXPECT_EQ(s.column(), c.endColumn);
    if (!c.text.empty()) {
      EXPECT_EQ(s.cell(c.textRow, c.textColumn).code, static_cast<std::uint8_t>(c.text[0]));
      // Nothing was written on the row that was left.
      if (c.textRow != 5) {
        EXPECT_EQ(rowText(s, 5), chars(80, ' '));
      }
    }
  }
}

TEST(TextScreenFitCheck, EmptyItemInThePendingWrapWritesNothing) {
  TextScreen s;
  s.moveCursor(5, 1);
  s.writeText(chars(80), false);
  s.writeText("", false);
  EXPECT_EQ(s.row(), 5);
  EXPECT_EQ(s.column(), 81);
  s.writeText("", true);
  EXPECT_EQ(s.row(), 6);
  EXPECT_EQ(s.column(), 1);
}

// --- colours

struct ColorCase {
  std::optional<int> foreground, background;
  int expectForeground, expectBackground;
  std::uint8_t attribute;
};

TEST(TextScreenColors, AttributeFromForegroundAndBackground) {
  // clang-format off
  const ColorCase cases[] = {
      {14, 9, 14, 9, 0x1E},  // a background of 8-15 shows as its low three bits
      {14, 1, 14, 1, 0x1E},
      {15, std::nullopt, 15, 0, 0x0F},
      {std::nullopt, 3, 7, 3, 0x37},
      {16, 0, 16, 0, 0x80},  // 16-31 is the colour with the blink bit
      {31, 15, 31, 15, 0xFF},
      {0, 0, 0, 0, 0x00},
  };
  // clang-format on
  for (const ColorCase& c : cases) {
    TextScreen s;
    s.setColors(c.foreground, c.background);
    EXPECT_EQ(s.foreground(), c.expectForeground);
    EXPECT_EQ(s.background(), c.expectBackground);
    EXPECT_EQ(s.attribute().value, c.attribute) << c.expectForeground << "/" << c.expectBackground;
  }
}

TEST(TextScreenColors, ForegroundAloneKeepsTheBackgroundAndCellsKeepTheirs) {
  TextScreen s;
  s.setColors(14, 1);
  s.writeText("old", false);
  s.setColors(15, std::nullopt);
  EXPECT_EQ(s.background(), 1);
  EXPECT_EQ(s.attribute().value, 0x1F);
  EXPECT_EQ(s.cell(1, 1).attribute, 0x1E);
  s.writeText("new", false);
  EXPECT_EQ(s.cell(1, 4).attribute, 0x1F);
}

// --- rejected arguments change nothing

struct RejectCase {
  const char* name;
  std::function<void(TextScreen&)> action;
  int error;
};

TEST(TextScreenArguments, RejectedArgumentRaisesItsErrorAndChangesNothing) {
  const RejectCase cases[] = {
      {"setColors 32, 1", [](TextScreen& s) { s.setColors(32, 1); }, 5},
      {"setColors 1, 16", [](TextScreen& s) { s.setColors(1, 16); }, 5},
      {"setColors -1", [](TextScreen& s) { s.setColors(-1, std::nullopt); }, 5},
      {"setColors , -1", [](TextScreen& s) { s.setColors(std::nullopt, -1); }, 5},
      {"setColors 3, 16 (first valid)", [](TextScreen& s) { s.setColors(3, 16); }, 5},
      {"setColors with no argument", [](TextScreen& s) { s.setColors(std::nullopt, std::nullopt); }, 5},
      {"moveCursor 26, 1", [](TextScreen& s) { s.moveCursor(26, 1); }, 5},
      {"moveCursor 0, 1", [](TextScreen& s) { s.moveCursor(0, 1); }, 5},
      {"moveCursor 1, 0", [](TextScreen& s) { s.moveCursor(1, 0); }, 5},
      {"moveCursor 1, 81", [](TextScreen& s) { s.moveCursor(1, 81); }, 5},
      {"moveCursor -1", [](TextScreen& s) { s.moveCursor(-1, std::nullopt); }, 5},
      {"moveCursor 3, 81 (row valid)", [](TextScreen& s) { s.moveCursor(3, 81); }, 5},
      {"setTextMode 1", [](TextScreen& s) { s.setTextMode(1); }, 5},
      {"setTextMode -1", [](TextScreen& s) { s.setTextMode(-1); }, 5},
  };
  for (const RejectCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextScreen s;
    s.setColors(14, 1);
    s.moveCursor(7, 20);
    s.writeText("content", false);
    const Snapshot before(s);
    EXPECT_EQ(errorOf([&] { c.action(s); }), c.error);
    EXPECT_TRUE(Snapshot(s) == before);
  }
}

TEST(TextScreenArguments, Row25IsRefusedWhileTheKeyLabelsAreShown) {
  TextScreen s;
  s.moveCursor(25, 1);  // accepted without the labels
  EXPECT_EQ(s.row(), 25);
  s.moveCursor(10, 5);
  s.toggleKeyLabels();
  const Snapshot before(s);
  EXPECT_EQ(errorOf([&] { s.moveCursor(25, 1); }), 5);
  EXPECT_TRUE(Snapshot(s) == before);
  s.toggleKeyLabels();
  s.moveCursor(25, 1);
  EXPECT_EQ(s.row(), 25);
}

TEST(TextScreenMoveCursor, OptionalArgumentsKeepTheirValuesAndThePendingWrapEnds) {
  TextScreen s;
  s.moveCursor(5, 30);
  s.moveCursor(std::nullopt, 12);
  EXPECT_EQ(s.row(), 5);
  EXPECT_EQ(s.column(), 12);
  s.moveCursor(9, std::nullopt);
  EXPECT_EQ(s.row(), 9);
  EXPECT_EQ(s.column(), 12);
  s.moveCursor(3, 1);
  s.writeText(chars(80), false);
  ASSERT_EQ(s.column(), 81);
  s.moveCursor(3, 80);
  s.writeText("Z", false);
  EXPECT_EQ(s.cell(3, 80).code, 'Z');
  EXPECT_EQ(s.row(), 3);
  EXPECT_EQ(s.column(), 81);
  // With the column left out the cursor stays on the row's last cell.
  s.moveCursor(6, std::nullopt);
  EXPECT_EQ(s.column(), 80);
}

// --- clearing and the text mode

TEST(TextScreenClear, AllCellsBlankInTheCurrentAttributeEvenRow25) {
  TextScreen s;
  s.moveCursor(25, 1);
  s.writeText("bottom row", false);
  s.moveCursor(3, 3);
  s.writeText("middle", false);
  s.setColors(15, 1);
  s.clearScreen();
  EXPECT_TRUE(sameCells(s.cells(), ExpectedCells(0x1F).cells));
  EXPECT_EQ(s.row(), 1);
  EXPECT_EQ(s.column(), 1);
  EXPECT_EQ(s.foreground(), 15);
  EXPECT_EQ(s.background(), 1);
}

const char kLabelLineText[] = "1       2       3       4       5       6       7       8       9       10      ";

TEST(TextScreenClear, Row25GetsTheLabelLineWhileShown) {
  TextScreen s;
  s.toggleKeyLabels();
  s.setColors(0, 3);
  s.clearScreen();
  ExpectedCells expected(0x30);
  expected.text(25, 1, kLabelLineText, 0x30);
  EXPECT_TRUE(sameCells(s.cells(), expected.cells));
}

TEST(TextScreenTextMode, Mode0OnTheStartModeChangesNothing) {
  TextScreen s;
  s.setColors(14, 9);
  s.moveCursor(12, 40);
  s.writeText("kept", false);
  const Snapshot before(s);
  s.setTextMode(0);
  EXPECT_TRUE(Snapshot(s) == before);
}

// --- repeatChar

TEST(TextScreenRepeatChar, CopiesOfTheLowByteOfTheCode) {
  struct Case {
    int count, code;
    Text expected;
  };
  const Case cases[] = {
      {0, 205, ""}, {41, 205, Text(41, '\xCD')}, {1, 186, "\xBA"}, {3, 0x100 + 'A', "AAA"}, {32767, 'x', chars(32767)},
  };
  for (const Case& c : cases) EXPECT_EQ(repeatChar(c.count, c.code), c.expected) << c.count << " of " << c.code;
}

TEST(TextScreenRepeatChar, NegativeCountIsError5AndATooLongTextError14) {
  EXPECT_EQ(errorOf([] { repeatChar(-1, 205); }), 5);
  EXPECT_EQ(errorOf([] { repeatChar(32768, 205); }), 14);
  EXPECT_EQ(errorOf([] { repeatChar(2147483647, 205); }), 14);
}

// --- the bell

struct EventDisplay : Display {
  std::string events;
  void present(const CellGrid&, int, int, CursorShape) override { events += 'P'; }
  void bell() override { events += 'B'; }
};

TEST(TextScreenBeep, ShowsTheScreenRingsOnceAndChangesNothing) {
  FakeDisplay display;
  TextScreen s(&display);
  s.setColors(14, 1);
  s.moveCursor(4, 9);
  s.writeText("abc", false);
  const Snapshot before(s);
  s.beep();
  EXPECT_TRUE(Snapshot(s) == before);
  EXPECT_EQ(display.bells, 1);
  EXPECT_EQ(display.presents, 1);
  EXPECT_TRUE(sameCells(display.lastCells, s.cells()));
  EXPECT_EQ(display.lastRow, 4);
  EXPECT_EQ(display.lastColumn, 12);

  EventDisplay order;
  TextScreen t(&order);
  t.beep();
  EXPECT_EQ(order.events, "PB");
}

TEST(TextScreenBeep, WithoutADisplayNothingHappens) {
  TextScreen s;
  const Snapshot before(s);
  s.beep();
  EXPECT_TRUE(Snapshot(s) == before);
}

// --- control codes

struct ControlCase {
  const char* name;
  int row, column;
  Text text;
  int endRow, endColumn;
};

TEST(TextScreenControlCodes, CursorMovesAndLineEnds) {
  // clang-format off
  const ControlCase cases[] = {
      {"tab from column 1 to 9", 5, 1, "\t", 5, 9},
      {"tab from column 8: one blank", 5, 8, "\t", 5, 9},
      {"tab from column 9 to 17", 5, 9, "\t", 5, 17},
      {"tab from column 80: one blank, wrap pending", 5, 80, "\t", 5, 81},
      {"tab after text", 5, 1, "ab\t", 5, 9},
      {"line feed", 5, 10, "\n", 6, 1},
      {"carriage return", 5, 10, "\r", 6, 1},
      {"home", 10, 10, "\v", 1, 1},
      {"28 right", 5, 10, "\x1C", 5, 11},
      {"28 from column 80 to the next row", 5, 80, "\x1C", 6, 1},
      {"28 from column 80 on row 23", 23, 80, "\x1C", 24, 1},
      {"28 stays on row 24", 24, 80, "\x1C", 24, 80},
      {"28 stays on row 25", 25, 80, "\x1C", 25, 80},
      {"28 right on row 25", 25, 10, "\x1C", 25, 11},
      {"29 left", 5, 10, "\x1D", 5, 9},
      {"29 from column 1 to the row above", 5, 1, "\x1D", 4, 80},
      {"29 stays on row 1", 1, 1, "\x1D", 1, 1},
      {"29 stays on row 25", 25, 1, "\x1D", 25, 1},
      {"29 from column 1 on row 24 to the row above", 24, 1, "\x1D", 23, 80},
      {"29 left on row 25", 25, 10, "\x1D", 25, 9},
      {"30 up", 5, 10, "\x1E", 4, 10},
      {"30 stays on row 1", 1, 10, "\x1E", 1, 10},
      {"30 stays on row 25", 25, 10, "\x1E", 25, 10},
      {"30 up from row 24", 24, 10, "\x1E", 23, 10},
      {"31 down", 5, 10, "\x1F", 6, 10},
      {"31 down to row 24", 23, 10, "\x1F", 24, 10},
      {"31 stays on row 24", 24, 10, "\x1F", 24, 10},
      {"31 stays on row 25", 25, 10, "\x1F", 25, 10},
      {"control codes take no cell", 5, 10, "a\x1C" "b", 5, 13},
  };
  // clang-format on
  for (const ControlCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextScreen s;
    fillRowsWithLetters(s);
    const CellGrid filled = s.cells();
    s.moveCursor(c.row, c.column);
    s.writeText(c.text, false);
    EXPECT_EQ(s.row(), c.endRow);
    EXPECT_EQ(s.column(), c.endColumn);
    // Only blanks (from a tab) and the letters of the text were stored; no scroll.
    int column = c.column;
    for (unsigned char code : c.text) {
      if (code == '\t') {
        do EXPECT_EQ(s.cell(c.row, column++).code, ' ');
        while ((column - 1) % 8 != 0 && column <= 80);
      } else if (code >= 'a' && code <= 'z') {
        EXPECT_EQ(s.cell(c.row, column++).code, code);
      } else if (code == 0x1C) {
        EXPECT_EQ(s.cell(c.row, column).code, filled[cellIndex(c.row, column)].code);
        ++column;
      }
    }
    EXPECT_EQ(rowText(s, 1).substr(0, 5), "aaaaa");
  }
}

TEST(TextScreenControlCodes, TabInThePendingWrapStartsTheNextRow) {
  TextScreen s;
  s.moveCursor(3, 1);
  s.writeText(chars(80), false);
  s.writeUnchecked("\t");
  EXPECT_EQ(s.row(), 4);
  EXPECT_EQ(s.column(), 9);
}

TEST(TextScreenControlCodes, BellAndFormFeed) {
  FakeDisplay display;
  TextScreen s(&display);
  s.moveCursor(5, 5);
  // clang-format off
  s.writeText("a\x07" "b", false);
  EXPECT_EQ(display.bells, 1);
  EXPECT_EQ(rowText(s, 5).substr(4, 2), "ab");
  s.setColors(2, 4);
  s.writeText("c\x0C" "d", false);
  // clang-format on
  ExpectedCells expected(0x42);
  expected.text(1, 1, "d", 0x42);
  EXPECT_TRUE(sameCells(s.cells(), expected.cells));
  EXPECT_EQ(s.row(), 1);
  EXPECT_EQ(s.column(), 2);
}

TEST(TextScreenControlCodes, OtherLowCodesAreGlyphs) {
  TextScreen s;
  const Text glyphs = Text("\x00\x01\x06\x08\x0E\x1B", 6);
  s.writeText(glyphs, false);
  for (std::size_t i = 0; i < glyphs.size(); ++i)
    EXPECT_EQ(s.cell(1, static_cast<int>(i) + 1).code, static_cast<std::uint8_t>(glyphs[i]));
  EXPECT_EQ(s.column(), 7);
}

// --- the line editor's writers

TEST(TextScreenEcho, EchoDrawsEveryCodeAsItsGlyph) {
  TextScreen s;
  s.moveCursor(2, 79);
  for (std::uint8_t code : {std::uint8_t{13}, std::uint8_t{9}, std::uint8_t{7}}) s.echoChar(code);
  EXPECT_EQ(s.cell(2, 79).code, 13);
  EXPECT_EQ(s.cell(2, 80).code, 9);
  EXPECT_EQ(s.cell(3, 1).code, 7);
  EXPECT_EQ(s.row(), 3);
  EXPECT_EQ(s.column(), 2);
}

TEST(TextScreenEcho, PlaceCursorReachesThePendingWrapAndStaysOnTheGrid) {
  TextScreen s;
  s.placeCursor(25, 81);
  EXPECT_EQ(s.row(), 25);
  EXPECT_EQ(s.column(), 81);
  s.placeCursor(0, 90);
  EXPECT_EQ(s.row(), 1);
  EXPECT_EQ(s.column(), 81);
}

TEST(TextScreenEcho, WriteUncheckedWrapsWithoutTheFitCheck) {
  TextScreen s;
  s.moveCursor(4, 75);
  s.writeUnchecked("0123456789");
  EXPECT_EQ(rowText(s, 4).substr(74), "012345");
  EXPECT_EQ(rowText(s, 5).substr(0, 5), "6789 ");
  EXPECT_EQ(s.row(), 5);
  EXPECT_EQ(s.column(), 5);
}

// --- the function-key label line

TEST(TextScreenKeyLabels, ToggleDrawsRow25AndKeepsTheCursor) {
  TextScreen s;
  s.moveCursor(25, 1);
  s.writeText("under", false);
  s.setColors(15, 1);
  s.moveCursor(12, 34);
  s.toggleKeyLabels();
  EXPECT_TRUE(s.keyLabelsShown());
  EXPECT_EQ(rowText(s, 25), kLabelLineText);
  EXPECT_EQ(s.cell(25, 80).attribute, 0x1F);
  EXPECT_EQ(s.row(), 12);
  EXPECT_EQ(s.column(), 34);
  s.setColors(0, 7);
  s.toggleKeyLabels();
  EXPECT_FALSE(s.keyLabelsShown());
  EXPECT_EQ(rowText(s, 25), chars(80, ' '));
  EXPECT_EQ(s.cell(25, 1).attribute, 0x70);
  EXPECT_EQ(s.row(), 12);
  EXPECT_EQ(s.column(), 34);
}

// --- redirected standard output

struct RedirectCase {
  const char* name;
  std::vector<std::pair<Text, bool>> writes;
  std::string bytes;
};

TEST(TextScreenRedirected, TextGoesOutAsBytesWithTheStreamsOwnFitCheck) {
  const RedirectCase cases[] = {
      {"text and line end", {{"Hello", true}}, "Hello\r\n"},
      {"line feed and carriage return both as CR LF", {{"a\nb\rc", false}}, "a\r\nb\r\nc"},
      {"empty text with a line end", {{"", true}}, "\r\n"},
      {"10 chars after 70 fit exactly", {{chars(70), false}, {chars(10, 'y'), false}}, chars(70) + chars(10, 'y')},
      {"10 chars after 71 start a new line",
       {{chars(71), false}, {chars(10, 'y'), false}},
       chars(71) + "\r\n" + chars(10, 'y')},
      {"a tab moves to the next 8-stop", {{"ab\t", false}, {chars(72, 'y'), false}}, "ab\t" + chars(72, 'y')},
      {"a tab, then one too many", {{"ab\t", false}, {chars(73, 'y'), false}}, "ab\t\r\n" + chars(73, 'y')},
      {"a line feed restarts the count",
       {{chars(70) + "\n", false}, {chars(75, 'y'), false}},
       chars(70) + "\r\n" + chars(75, 'y')},
      {"a form feed restarts the count",
       {{chars(70) + "\f", false}, {chars(75, 'y'), false}},
       chars(70) + "\f" + chars(75, 'y')},
      {"number items", {{" 5 ", false}, {"-1.5 ", true}}, " 5 -1.5 \r\n"},
      {"256 chars after one never fit", {{"a", false}, {chars(256, 'y'), false}}, "a\r\n" + chars(256, 'y')},
      {"at column 1 a long item stays", {{chars(300, 'y'), false}}, chars(300, 'y')},
  };
  for (const RedirectCase& c : cases) {
    SCOPED_TRACE(c.name);
    StringSink sink;
    TextScreen s(nullptr, &sink);
    ASSERT_TRUE(s.outputRedirected());
    for (const auto& [text, endsLine] : c.writes) s.writeText(text, endsLine);
    EXPECT_EQ(sink.bytes, c.bytes);
    // Nothing reached the cells.
    EXPECT_TRUE(sameCells(s.cells(), ExpectedCells(7).cells));
    EXPECT_EQ(s.row(), 1);
    EXPECT_EQ(s.column(), 1);
  }
}

TEST(TextScreenRedirected, ScreenOperationsStillActOnTheScreen) {
  StringSink sink;
  TextScreen s(nullptr, &sink);
  s.setColors(14, 1);
  s.moveCursor(10, 20);
  EXPECT_EQ(s.row(), 10);
  s.writeText(chars(75), false);
  s.writeUnchecked("prompt");  // no fit check on the prompt
  s.newLine();
  EXPECT_EQ(sink.bytes, chars(75) + "prompt\r\n");
  // The echo and its line end go to the screen.
  s.echoChar('1');
  s.screenNewLine();
  EXPECT_EQ(s.cell(10, 20), (Cell{'1', 0x1E}));
  EXPECT_EQ(s.row(), 11);
  EXPECT_EQ(s.column(), 1);
  s.clearScreen();
  EXPECT_TRUE(sameCells(s.cells(), ExpectedCells(0x1E).cells));
  EXPECT_EQ(sink.bytes, chars(75) + "prompt\r\n");
}

struct CountingSink : ByteSink {
  std::string bytes;
  int flushes = 0;
  void write(std::string_view b) override { bytes.append(b); }
  void flush() override { ++flushes; }
};

TEST(TextScreenFlush, PresentsCellsCursorAndShapeAndFlushesTheStream) {
  FakeDisplay display;
  CountingSink sink;
  TextScreen s(&display, &sink);
  s.moveCursor(7, 8);
  s.echoChar('E');
  s.flush(CursorShape::halfBlock);
  EXPECT_EQ(display.presents, 1);
  EXPECT_EQ(display.lastRow, 7);
  EXPECT_EQ(display.lastColumn, 9);
  EXPECT_EQ(display.lastCursor, CursorShape::halfBlock);
  EXPECT_EQ(display.lastCells[cellIndex(7, 8)].code, 'E');
  EXPECT_EQ(sink.flushes, 1);
  s.flush();
  EXPECT_EQ(display.lastCursor, CursorShape::hidden);
}

// --- revision

TEST(TextScreenRevision, GrowsOnlyWhenACellReallyChanges) {
  TextScreen s;
  const auto help = [&] {
    s.moveCursor(24, 1);
    s.writeText("N = Next page   B = Back   Q = Quit", false);
  };
  std::uint64_t r = s.revision();
  s.clearScreen();
  EXPECT_EQ(s.revision(), r) << "clearing a blank screen";
  s.moveCursor(24, 1);
  s.newLine();
  EXPECT_EQ(s.revision(), r) << "scrolling blank rows in the same attribute";
  s.setColors(7, 0);
  s.moveCursor(3, 3);
  EXPECT_EQ(s.revision(), r) << "colours and cursor alone";
  help();
  EXPECT_GT(s.revision(), r);
  r = s.revision();
  help();
  help();
  EXPECT_EQ(s.revision(), r) << "the same help line rewritten";
  s.setColors(15, 1);
  help();
  EXPECT_GT(s.revision(), r) << "same codes, new attribute";
  r = s.revision();
  s.toggleKeyLabels();
  EXPECT_GT(s.revision(), r);
  r = s.revision();
  s.moveCursor(1, 1);
  s.writeConsoleText("x");
  EXPECT_GT(s.revision(), r);
  r = s.revision();
  s.beep();
  s.setTextMode(0);
  EXPECT_EQ(s.revision(), r);
}

// --- the failure report's console text

struct ConsoleCase {
  const char* name;
  int row, column;
  Text text;
  int endRow, endColumn;
};

TEST(TextScreenConsoleText, CursorFollowsThePlainText) {
  const ConsoleCase cases[] = {
      {"characters advance", 3, 5, "AB", 3, 7},
      {"CR LF", 3, 5, "\r\n", 4, 1},
      {"CR alone", 3, 5, "\r", 3, 1},
      {"CR LF on row 24 goes to row 25", 24, 5, "\r\n", 25, 1},
      {"teletype wrap after column 80", 3, 79, "AB", 4, 1},
      {"the report: line end, message, line end", 10, 40, "\r\nPath not found in module\r\n", 12, 1},
  };
  for (const ConsoleCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextScreen s;
    fillRowsWithLetters(s);
    const CellGrid before = s.cells();
    s.moveCursor(c.row, c.column);
    s.writeConsoleText(c.text);
    EXPECT_EQ(s.row(), c.endRow);
    EXPECT_EQ(s.column(), c.endColumn);
    EXPECT_EQ(s.cell(1, 1), before[cellIndex(1, 1)]) << "no scroll";
  }
}

TEST(TextScreenConsoleText, CharactersKeepTheAttributeOfTheirCells) {
  TextScreen s;
  s.setColors(14, 1);
  s.moveCursor(6, 1);
  s.writeText(chars(10), false);
  s.setColors(0, 7);
  s.moveCursor(6, 9);
  s.writeConsoleText("Over");
  EXPECT_EQ(rowText(s, 6).substr(0, 14), "xxxxxxxxOver  ");
  EXPECT_EQ(s.cell(6, 9), (Cell{'O', 0x1E}));
  EXPECT_EQ(s.cell(6, 10), (Cell{'v', 0x1E}));
  EXPECT_EQ(s.cell(6, 11), (Cell{'e', 0x07}));
}

TEST(TextScreenConsoleText, LineEndOnRow25ScrollsTheWholeScreen) {
  TextScreen s;
  fillRowsWithLetters(s);
  s.setColors(15, 1);
  s.moveCursor(25, 10);
  s.writeConsoleText("\r\nHit");
  EXPECT_EQ(s.row(), 25);
  EXPECT_EQ(s.column(), 4);
  ExpectedCells expected(7);
  for (int r = 1; r <= 24; ++r) expected.text(r, 1, chars(80, static_cast<char>('a' + r)), 7);
  expected.fill(25, 1, 25, 80, 0x1F).text(25, 1, "Hit", 0x1F);
  EXPECT_TRUE(sameCells(s.cells(), expected.cells));
}

TEST(TextScreenConsoleText, APendingWrapIsCompletedFirst) {
  TextScreen s;
  s.moveCursor(8, 1);
  s.writeText(chars(80), false);
  ASSERT_EQ(s.column(), 81);
  s.writeConsoleText("R");
  EXPECT_EQ(s.cell(9, 1).code, 'R');
  EXPECT_EQ(s.row(), 9);
  EXPECT_EQ(s.column(), 2);
  s.moveCursor(25, 1);
  s.writeText("bottom", false);
  s.placeCursor(25, 81);
  s.writeConsoleText("S");
  EXPECT_EQ(s.cell(25, 1).code, 'S');
  EXPECT_EQ(rowText(s, 24).substr(0, 6), "bottom") << "the console scrolled row 25 up";
  EXPECT_EQ(s.row(), 25);
  EXPECT_EQ(s.column(), 2);
}

// --- one pass against the rule character by character

// The writer's rules, one character at a time.
struct NaiveScreen {
  CellGrid cells{};
  int row = 1, column = 1;
  std::uint8_t attribute = 7;

  NaiveScreen() { cells.fill(Cell{32, 7}); }
  void lineEnd() {
    column = 1;
    if (row == 25) row = 24;
    if (row == 24) {
      for (int r = 1; r < 24; ++r)
        for (int c = 1; c <= 80; ++c) cells[cellIndex(r, c)] = cells[cellIndex(r + 1, c)];
      for (int c = 1; c <= 80; ++c) cells[cellIndex(24, c)] = Cell{32, attribute};
    } else {
      ++row;
    }
  }
  void put(std::uint8_t code) {
    if (column == 81) lineEnd();
    cells[cellIndex(row, column)] = Cell{code, attribute};
    ++column;
  }
  void write(TextView text) {
    const int left = 81 - column;
    if (!text.empty() && column != 1 && (text.size() >= 256 || static_cast<int>(text.size()) > left)) lineEnd();
    for (unsigned char code : text) {
      // clang-format off
      switch (code) {
        case 7: break;
        case 9: do put(32); while ((column - 1) % 8 != 0); break;
        case 10: case 13: lineEnd(); break;
        case 11: row = 1; column = 1; break;
        case 12:
          cells.fill(Cell{32, attribute});
          row = 1;
          column = 1;
          break;
        case 28:
          if (column < 80) ++column;
          else if (row < 24) { ++row; column = 1; }
          break;
        case 29:
          if (column > 1) --column;
          else if (row > 1 && row < 25) { --row; column = 80; }
          break;
        case 30: if (row > 1 && row < 25) --row; break;
        case 31: if (row < 24) ++row; break;
        default: put(code);
      }
      // clang-format on
    }
  }
};

TEST(TextScreenOnePass, SameCellsAndCursorAsCharacterByCharacter) {
  std::mt19937 random(20240517);
  const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int run = 0; run < 200; ++run) {
    TextScreen s;
    NaiveScreen model;
    for (int step = 0; step < 40; ++step) {
      const int what = pick(0, 9);
      if (what == 0) {
        const int fg = pick(0, 31), bg = pick(0, 15);
        s.setColors(fg, bg);
        model.attribute = CellAttribute::from(fg, bg).value;
      } else if (what == 1) {
        const int r = pick(1, 25), c = pick(1, 80);
        s.moveCursor(r, c);
        model.row = r;
        model.column = c;
      } else if (what == 2) {
        s.newLine();
        model.lineEnd();
      } else {
        Text text;
        const int length = pick(0, 3) == 0 ? pick(0, 300) : pick(0, 40);
        for (int i = 0; i < length; ++i) {
          // Mostly printable, with every control code and the low glyphs now and then.
          const int kind = pick(0, 30);
          text += static_cast<char>(kind == 0 ? pick(0, 31) : kind == 1 && pick(0, 20) == 0 ? 12 : pick(32, 255));
        }
        s.writeText(text, false);
        model.write(text);
      }
      ASSERT_TRUE(sameCells(s.cells(), model.cells)) << "run " << run << " step " << step;
      ASSERT_EQ(s.row(), model.row) << "run " << run << " step " << step;
      ASSERT_EQ(s.column(), model.column) << "run " << run << " step " << step;
    }
  }
}

}  // namespace
}  // namespace trelkova
