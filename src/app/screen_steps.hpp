#pragma once
// Small drawing steps the screens are written in: a screen reads like its
// layout table, one write per line.
#include "console/text_screen.hpp"

namespace trelkova {

// Code page 437 double-line box characters.
inline constexpr int kBoxVertical = 186;
inline constexpr int kBoxTopRight = 187;
inline constexpr int kBoxBottomRight = 188;
inline constexpr int kBoxBottomLeft = 200;
inline constexpr int kBoxTopLeft = 201;
inline constexpr int kBoxHorizontal = 205;

// moveCursor(row, column), then the text, ending the line.
inline void writeAt(TextScreen& screen, int row, int column, TextView text) {
  screen.moveCursor(row, column);
  screen.writeText(text, true);
}

// moveCursor(row, column), then a run of count equal codes, ending the line.
inline void repeatAt(TextScreen& screen, int row, int column, int count, int code) {
  writeAt(screen, row, column, repeatChar(count, code));
}

// A box edge as the screens draw it: the run of double lines from the column
// after the left corner, then the left corner, then the right one.
inline void boxEdge(TextScreen& screen, int row, int left, int runLength, int right, int leftCorner, int rightCorner) {
  repeatAt(screen, row, left + 1, runLength, kBoxHorizontal);
  repeatAt(screen, row, left, 1, leftCorner);
  repeatAt(screen, row, right, 1, rightCorner);
}

}  // namespace trelkova
