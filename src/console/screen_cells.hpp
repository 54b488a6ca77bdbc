#pragma once
#include <array>
#include <cstdint>

namespace trelkova {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
// After a character in column 80 the wrap is pending: the cursor stands in
// this column until the next character or line end moves it to the next row.
inline constexpr int kPendingWrapColumn = kScreenColumns + 1;
// The writer's scroll region: a line end on row 24 or 25 moves rows 1-24 up
// by one row, and row 25 stays.
inline constexpr int kScrollTop = 1;
inline constexpr int kScrollBottom = 24;

// One character cell: the code page 437 code and its attribute byte
// (bits 0-3 foreground, bits 4-6 background, bit 7 blink).
struct Cell {
  std::uint8_t code = 32;
  std::uint8_t attribute = 7;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// Row-major, rows and columns counted from 1: cell (r, c) is at (r-1)*80 + (c-1).
using CellGrid = std::array<Cell, kScreenRows * kScreenColumns>;

constexpr int cellIndex(int row, int column) { return (row - 1) * kScreenColumns + (column - 1); }

enum class CursorShape : std::uint8_t {
  hidden,
  underline,  // overwrite mode of the line editor
  halfBlock,  // insert mode of the line editor
};

}  // namespace trelkova
