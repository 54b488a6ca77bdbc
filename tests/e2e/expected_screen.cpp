#include "e2e/expected_screen.hpp"

#include <stdexcept>

#include "e2e/harness/cp437_glyphs.hpp"
#include "e2e/harness/pty_session.hpp"

namespace trelkova::e2e {

ExpectedScreen::ExpectedScreen(int background, int rows, int columns)
    : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows * columns)) {
  blankRows(1, rows, background);
}

ExpectedCell& ExpectedScreen::at(int row, int column) {
  if (row < 1 || row > rows_ || column < 1 || column > columns_) {
    throw std::out_of_range("expected cell " + std::to_string(row) + "," + std::to_string(column));
  }
  return cells_[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
}

const ExpectedCell& ExpectedScreen::at(int row, int column) const {
  return const_cast<ExpectedScreen*>(this)->at(row, column);
}

ExpectedScreen& ExpectedScreen::put(int row, int column, std::string_view codes, int foreground, int background) {
  for (char c : codes) at(row, column++) = {static_cast<std::uint8_t>(c), foreground, background};
  return *this;
}

ExpectedScreen& ExpectedScreen::repeat(int row, int column, int count, std::uint8_t code, int foreground,
                                       int background) {
  for (int i = 0; i < count; ++i) at(row, column + i) = {code, foreground, background};
  return *this;
}

ExpectedScreen& ExpectedScreen::blanks(int row, int fromColumn, int toColumn, int background) {
  for (int column = fromColumn; column <= toColumn; ++column) at(row, column) = {32, -1, background};
  return *this;
}

ExpectedScreen& ExpectedScreen::blankRows(int fromRow, int toRow, int background) {
  for (int row = fromRow; row <= toRow; ++row) blanks(row, 1, columns_, background);
  return *this;
}

ExpectedScreen& ExpectedScreen::anyText(int row, int column, int count, int foreground, int background) {
  for (int i = 0; i < count; ++i) at(row, column + i) = {kAnyGlyph, foreground, background};
  return *this;
}

ExpectedScreen& ExpectedScreen::scrollUp(int top, int bottom, int background) {
  for (int row = top; row < bottom; ++row) {
    for (int column = 1; column <= columns_; ++column) at(row, column) = at(row + 1, column);
  }
  return blankRows(bottom, bottom, background);
}

namespace {

std::string describeColour(int colour) { return colour < 0 ? "default" : std::to_string(colour); }

std::string describeGlyph(char32_t c) { return "'" + utf8Encode(c) + "'"; }

}  // namespace

std::vector<std::string> screenDifferences(const PtySession& session, const ExpectedScreen& expected,
                                           const CompareOptions& options) {
  std::vector<std::string> out;
  int total = 0;
  int rows = std::min(session.rows(), expected.rows());
  int columns = std::min(session.columns(), expected.columns());
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const ExpectedCell& want = expected.at(row, column);
      TerminalCell got = session.cell(row, column);
      std::string problem;
      // The foreground of a blank cannot be seen.
      bool blank = want.code == 32 || want.code == 0 || (want.code == kAnyGlyph && got.character == U' ');
      if (want.code != kAnyGlyph) {
        auto code = static_cast<std::uint8_t>(want.code);
        char32_t glyph = options.asciiStandIns ? static_cast<char32_t>(asciiStandIn(code)) : cp437Glyph(code);
        if (got.character != glyph)
          problem += "glyph " + describeGlyph(glyph) + " shown as " + describeGlyph(got.character) + "; ";
      }
      if (options.colours && want.background >= 0 && got.background != want.background) {
        problem +=
            "background " + describeColour(want.background) + " shown as " + describeColour(got.background) + "; ";
      }
      if (options.colours && !blank && want.foreground >= 0 && got.foreground != want.foreground) {
        problem +=
            "foreground " + describeColour(want.foreground) + " shown as " + describeColour(got.foreground) + "; ";
      }
      if (!blank && got.blink != want.blink) problem += want.blink ? "not blinking; " : "blinking; ";
      if (!problem.empty()) {
        if (total++ < options.maxDifferences) {
          out.push_back(std::to_string(row) + "," + std::to_string(column) + ": " + problem);
        }
      }
    }
  }
  if (total > options.maxDifferences) {
    out.push_back("... " + std::to_string(total - options.maxDifferences) + " more cells differ");
  }
  return out;
}

bool screenMatches(const PtySession& session, const ExpectedScreen& expected, const CompareOptions& options) {
  CompareOptions quick = options;
  quick.maxDifferences = 0;
  return screenDifferences(session, expected, quick).empty();
}

::testing::AssertionResult showsScreen(const PtySession& session, const ExpectedScreen& expected,
                                       const CompareOptions& options) {
  auto differences = screenDifferences(session, expected, options);
  if (differences.empty()) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  failure << "the screen differs from the expected one:\n";
  for (const auto& d : differences) failure << "  " << d << "\n";
  failure << session.screenDump();
  return failure;
}

}  // namespace trelkova::e2e
