#pragma once
// An expected screen built from rectangles and texts, compared cell by cell.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "console/screen_cells.hpp"
#include "console/text_screen.hpp"

namespace trelkova::testing {

inline std::uint8_t attr(int foreground, int background) { return CellAttribute::from(foreground, background).value; }

struct ExpectedCells {
  CellGrid cells{};

  explicit ExpectedCells(std::uint8_t fill) {
    for (Cell& c : cells) c = Cell{32, fill};
  }
  // Blanks over rows r1-r2, columns c1-c2.
  ExpectedCells& fill(int r1, int c1, int r2, int c2, std::uint8_t attribute, std::uint8_t code = 32) {
    for (int r = r1; r <= r2; ++r)
      for (int c = c1; c <= c2; ++c) cells[cellIndex(r, c)] = Cell{code, attribute};
    return *this;
  }
  ExpectedCells& text(int row, int column, std::string_view t, std::uint8_t attribute) {
    for (std::size_t i = 0; i < t.size(); ++i)
      cells[cellIndex(row, column + static_cast<int>(i))] = Cell{static_cast<std::uint8_t>(t[i]), attribute};
    return *this;
  }
  ExpectedCells& code(int row, int column, std::uint8_t c, std::uint8_t attribute) {
    cells[cellIndex(row, column)] = Cell{c, attribute};
    return *this;
  }
  // A double-line box frame over rows r1-r2, columns c1-c2.
  ExpectedCells& box(int r1, int c1, int r2, int c2, std::uint8_t attribute) {
    fill(r1, c1 + 1, r1, c2 - 1, attribute, 205);
    fill(r2, c1 + 1, r2, c2 - 1, attribute, 205);
    fill(r1 + 1, c1, r2 - 1, c1, attribute, 186);
    fill(r1 + 1, c2, r2 - 1, c2, attribute, 186);
    code(r1, c1, 201, attribute).code(r1, c2, 187, attribute);
    code(r2, c1, 200, attribute).code(r2, c2, 188, attribute);
    return *this;
  }
};

// Lists every differing cell (first few) so a failure shows where.
inline ::testing::AssertionResult sameCells(const CellGrid& actual, const CellGrid& expected) {
  std::ostringstream out;
  int differences = 0;
  for (int r = 1; r <= kScreenRows; ++r)
    for (int c = 1; c <= kScreenColumns; ++c) {
      const Cell a = actual[cellIndex(r, c)], e = expected[cellIndex(r, c)];
      if (a == e) continue;
      if (++differences <= 12)
        out << "\n  at " << r << "," << c << ": code " << int(a.code) << " attr 0x" << std::hex << int(a.attribute)
            << ", expected code " << std::dec << int(e.code) << " attr 0x" << std::hex << int(e.attribute) << std::dec;
    }
  if (differences == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differences << " cells differ:" << out.str();
}

// The codes of one row as a string.
inline std::string rowText(const TextScreen& screen, int row) {
  std::string s;
  for (int c = 1; c <= kScreenColumns; ++c) s += static_cast<char>(screen.cell(row, c).code);
  return s;
}

}  // namespace trelkova::testing
