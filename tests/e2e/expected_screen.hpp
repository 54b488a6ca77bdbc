#pragma once
// A screen as the user should see it, cell by cell, and its comparison with
// what the terminal emulator shows.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace trelkova::e2e {

class PtySession;

// PC colour numbers.
// clang-format off
enum PcColour : int {
  black = 0, blue = 1, green = 2, cyan = 3, red = 4, magenta = 5, brown = 6, lightGrey = 7,
  darkGrey = 8, lightBlue = 9, lightGreen = 10, lightCyan = 11, lightRed = 12,
  lightMagenta = 13, yellow = 14, brightWhite = 15,
};
// clang-format on

struct ExpectedCell {
  int code = 32;        // code page 437 code; anyGlyph when any glyph will do
  int foreground = -1;  // checked only where the glyph is not a blank; -1 not checked
  int background = -1;  // -1 not checked
  bool blink = false;
};
inline constexpr int kAnyGlyph = -1;

class ExpectedScreen {
 public:
  explicit ExpectedScreen(int background = black, int rows = 25, int columns = 80);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  ExpectedCell& at(int row, int column);
  const ExpectedCell& at(int row, int column) const;

  // Rows and columns count from 1; text is code page 437 codes.
  ExpectedScreen& put(int row, int column, std::string_view codes, int foreground, int background);
  ExpectedScreen& repeat(int row, int column, int count, std::uint8_t code, int foreground, int background);
  ExpectedScreen& blanks(int row, int fromColumn, int toColumn, int background);
  ExpectedScreen& blankRows(int fromRow, int toRow, int background);
  // Cells whose text the program chooses; only their colours are checked.
  ExpectedScreen& anyText(int row, int column, int count, int foreground, int background);
  // Rows top..bottom move up by one; the bottom row becomes blanks in `background`.
  ExpectedScreen& scrollUp(int top, int bottom, int background);

 private:
  int rows_;
  int columns_;
  std::vector<ExpectedCell> cells_;
};

struct CompareOptions {
  bool asciiStandIns = false;  // the terminal is outside a UTF-8 locale
  bool colours = true;         // false: a terminal without colours, glyphs only
  int maxDifferences = 12;
};

// The cells that differ (those of the expected screen that lie on the terminal).
std::vector<std::string> screenDifferences(const PtySession& session, const ExpectedScreen& expected,
                                           const CompareOptions& options = {});
bool screenMatches(const PtySession& session, const ExpectedScreen& expected, const CompareOptions& options = {});
::testing::AssertionResult showsScreen(const PtySession& session, const ExpectedScreen& expected,
                                       const CompareOptions& options = {});

}  // namespace trelkova::e2e
