#pragma once
// Small drawing steps the screens are written in: a screen reads like its
// layout table, one write per line.
#include "console/text_screen.hpp"

namespace trelkova {

// moveCursor(row, column), then the text, ending the line.
inline void writeAt(TextScreen& screen, int row, int column, TextView text) {
  screen.moveCursor(row, column);
  screen.writeText(text, true);
}

// moveCursor(row, column), then a run of count equal codes, ending the line.
inline void repeatAt(TextScreen& screen, int row, int column, int count, int code) {
  writeAt(screen, row, column, repeatChar(count, code));
}

// Code page 437 double-line box characters.
inline constexpr int boxVertical = 186;
inline constexpr int boxTopRight = 187;
inline constexpr int boxBottomRight = 188;
inline constexpr int boxBottomLeft = 200;
inline constexpr int boxTopLeft = 201;
inline constexpr int boxHorizontal = 205;

}  // namespace trelkova
