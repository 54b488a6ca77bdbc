#include "console/line_on_screen.hpp"

#include <algorithm>
#include <cstddef>

namespace trelkova {

LineOnScreen::LineOnScreen(TextScreen& screen) : screen_(screen) {
  if (screen_.column() == kPendingWrapColumn) {
    // Input never starts in the pending wrap: the blank written there ends
    // the row, and input begins on the cell it landed on.
    writeWithWriter(' ');
    screen_.placeCursor(screen_.row(), 1);
  }
  startColumn_ = screen_.column();
  rows_.push_back(screen_.row());
}

void LineOnScreen::show(const LineEditor& editor, std::optional<LineChange> change) {
  if (change) rewrite(editor.buffer(), change->firstChanged, change->oldLength);
  moveToPosition(editor.buffer(), editor.position());
}

int LineOnScreen::segmentOf(int position) const { return (startColumn_ - 1 + position) / kScreenColumns; }

int LineOnScreen::columnOf(int position) const { return (startColumn_ - 1 + position) % kScreenColumns + 1; }

// The character writer, with the rows of the line kept in step with the
// scroll of a line end on rows 24 and 25.
void LineOnScreen::writeWithWriter(std::uint8_t code) {
  if (screen_.column() == kPendingWrapColumn && screen_.row() >= kScrollBottom) {
    for (int& row : rows_) {
      if (row <= kScrollBottom) row = std::max(1, row - 1);
    }
  }
  screen_.echoChar(code);
}

void LineOnScreen::writeAt(std::uint8_t code, int position) {
  writeWithWriter(code);
  // The writer may have put this stretch on another row than last time
  // (a rewrite that wraps from row 25 scrolls again); what follows it
  // is learnt afresh.
  auto segment = static_cast<std::size_t>(segmentOf(position));
  if (segment < rows_.size()) {
    if (rows_[segment] == screen_.row()) return;
    rows_.resize(segment);
  }
  rows_.push_back(screen_.row());
}

void LineOnScreen::placeAt(int position) {
  screen_.placeCursor(rows_[static_cast<std::size_t>(segmentOf(position))], columnOf(position));
}

void LineOnScreen::rewrite(const Text& line, int from, int oldLength) {
  int length = static_cast<int>(line.size());
  int end = std::max(length, oldLength);
  if (from >= end) return;
  placeAt(from);
  for (int i = from; i < end; ++i) {
    writeAt(i < length ? static_cast<std::uint8_t>(line[static_cast<std::size_t>(i)]) : ' ', i);
  }
}

void LineOnScreen::moveToPosition(const Text& line, int position) {
  if (static_cast<std::size_t>(segmentOf(position)) >= rows_.size()) {
    // The position's cell lies past column 80 of the last row written: the
    // writer holds the wrap there. Writing the character at the position
    // (a blank at the end of the line) ends the row; the cursor then
    // steps back onto the cell it landed on.
    screen_.placeCursor(rows_.back(), kPendingWrapColumn);
    int length = static_cast<int>(line.size());
    writeAt(position < length ? static_cast<std::uint8_t>(line[static_cast<std::size_t>(position)]) : ' ', position);
  }
  placeAt(position);
}

}  // namespace trelkova
