#include "platform/tty_display.hpp"

#include <signal.h>

#include <algorithm>

#include "platform/signals.hpp"
#include "platform/terminal_output.hpp"

namespace trelkova {

TtyDisplay::TtyDisplay(int fd, GlyphSet glyphs) : fd_(fd), glyphs_(glyphs), size_(terminalSize(fd)) {}

bool TtyDisplay::takeTerminalEvents() {
  // Both are taken: neither may stay pending behind the other.
  const bool resized = takeResizeRequest();
  const bool continued = takeRepaintRequest();
  if (!resized && !continued) return false;
  size_ = terminalSize(fd_);
  picture_.forget();
  return true;
}

void TtyDisplay::remember(const CellGrid& cells, int row, int column, CursorShape cursor) {
  const bool moved = !presented_ || row != lastRow_ || column != lastColumn_;
  lastCells_ = cells;
  lastRow_ = row;
  lastColumn_ = column;
  lastCursor_ = cursor;
  presented_ = true;
  if (moved) setSignalRestoreBytes(emergencyHandBackSequence(row, std::min(column, screenColumns)));
}

void TtyDisplay::present(const CellGrid& cells, int row, int column, CursorShape cursor) {
  if (handedBack_) return;
  takeTerminalEvents();
  remember(cells, row, column, cursor);
  buffer_.clear();
  encodeFrame(picture_, cells, row, column, cursor, size_, glyphs_, buffer_);
  send(buffer_);
}

void TtyDisplay::bell() {
  if (handedBack_) return;
  send("\a");
}

void TtyDisplay::serviceTerminalEvents() {
  if (handedBack_ || !takeTerminalEvents() || !presented_) return;
  buffer_.clear();
  encodeFrame(picture_, lastCells_, lastRow_, lastColumn_, lastCursor_, size_, glyphs_, buffer_);
  send(buffer_);
}

void TtyDisplay::handBack(const CellGrid& cells, int row, int column) {
  if (handedBack_) return;
  takeTerminalEvents();
  remember(cells, row, column, CursorShape::hidden);
  buffer_.clear();
  encodeFrame(picture_, cells, row, column, CursorShape::hidden, size_, glyphs_, buffer_);
  buffer_ += handBackSequence(row, std::min(column, screenColumns));
  handedBack_ = true;
  send(buffer_);
}

void TtyDisplay::handBack() {
  if (presented_) handBack(lastCells_, lastRow_, lastColumn_);
  handedBack_ = true;
}

void TtyDisplay::send(const std::string& bytes) {
  if (bytes.empty()) return;
  if (!writeAllBytes(fd_, bytes) && !handedBack_) endAsSignal(SIGHUP);
}

}  // namespace trelkova
