#include "console/text_screen.hpp"

#include <algorithm>
#include <array>
#include <new>

#include "runtime/runtime_error.hpp"

namespace trelkova {

namespace {

// The longest text the text storage can hold.
constexpr int kLongestText = 32767;
// The stream column only matters for the fit check; keep it from growing without end.
constexpr int kStreamColumnLimit = 1 << 20;

// The codes the writer acts on instead of showing them.
constexpr std::array<bool, 256> kControlCodes = [] {
  std::array<bool, 256> table{};
  for (int code : {7, 9, 10, 11, 12, 13, 28, 29, 30, 31}) table[static_cast<std::size_t>(code)] = true;
  return table;
}();

bool isControl(std::uint8_t code) { return kControlCodes[code]; }

// The function-key label line: each key's number and its (blank) label in a
// field of 8 columns, so the ten fields fill the row.
constexpr std::array<std::uint8_t, kScreenColumns> kLabelLine = [] {
  std::array<std::uint8_t, kScreenColumns> line{};
  line.fill(32);
  for (int key = 1; key <= 10; ++key) {
    const int start = (key - 1) * 8;
    if (key < 10) {
      line[static_cast<std::size_t>(start)] = static_cast<std::uint8_t>('0' + key);
    } else {
      line[static_cast<std::size_t>(start)] = '1';
      line[static_cast<std::size_t>(start) + 1] = '0';
    }
  }
  return line;
}();

bool fits(std::size_t length, int column) {
  if (length == 0 || column == 1) return true;
  // Compared unsigned: a length past the int range never fits either.
  const int left = std::max(0, kPendingWrapColumn - column);
  return length <= static_cast<std::size_t>(left);
}

}  // namespace

TextScreen::TextScreen(Display* display, ByteSink* redirectedOutput)
    : display_(display), redirected_(redirectedOutput) {
  // The terminal's own cursor is not asked for: the run starts at the top
  // left, and its first operation clears the screen anyway.
  cells_.fill(Cell{32, attribute_.value});
}

// --- cell changes, counted by revision

void TextScreen::setCell(int index, Cell value) {
  Cell& cell = cells_[static_cast<std::size_t>(index)];
  if (cell != value) {
    cell = value;
    ++revision_;
  }
}

void TextScreen::fillRow(int row, Cell value) {
  // A row at a time, not a cell at a time: a clear of the screen is a
  // twentieth of the instructions.
  const auto first = cells_.begin() + cellIndex(row, 1);
  const auto changed = kScreenColumns - std::count(first, first + kScreenColumns, value);
  if (changed == 0) return;
  std::fill_n(first, kScreenColumns, value);
  revision_ += static_cast<std::uint64_t>(changed);
}

void TextScreen::moveRowsUp(int top, int bottom) {
  for (int r = top; r < bottom; ++r)
    for (int c = 1; c <= kScreenColumns; ++c)
      setCell(cellIndex(r, c), cells_[static_cast<std::size_t>(cellIndex(r + 1, c))]);
  fillRow(bottom, Cell{32, attribute_.value});
}

void TextScreen::drawRow25() {
  if (keyLabelsShown_) {
    for (int c = 1; c <= kScreenColumns; ++c)
      setCell(cellIndex(kScreenRows, c), Cell{kLabelLine[static_cast<std::size_t>(c - 1)], attribute_.value});
  } else {
    fillRow(kScreenRows, Cell{32, attribute_.value});
  }
}

// --- the screen operations

void TextScreen::setTextMode(int mode) {
  if (mode != 0) raiseRuntimeError(errIllegalFunctionCall);
  // The screen is in the 80 x 25 colour text mode from the start: nothing to switch.
}

void TextScreen::clearScreen() {
  for (int r = 1; r < kScreenRows; ++r) fillRow(r, Cell{32, attribute_.value});
  drawRow25();
  row_ = 1;
  column_ = 1;
}

void TextScreen::setColors(std::optional<int> foreground, std::optional<int> background) {
  if (!foreground && !background) raiseRuntimeError(errIllegalFunctionCall);
  if (foreground && (*foreground < 0 || *foreground > 31)) raiseRuntimeError(errIllegalFunctionCall);
  if (background && (*background < 0 || *background > 15)) raiseRuntimeError(errIllegalFunctionCall);
  if (foreground) foreground_ = *foreground;
  if (background) background_ = *background;
  attribute_ = CellAttribute::from(foreground_, background_);
}

void TextScreen::moveCursor(std::optional<int> row, std::optional<int> column) {
  if (row && (*row < 1 || *row > kScreenRows || (*row == kScreenRows && keyLabelsShown_)))
    raiseRuntimeError(errIllegalFunctionCall);
  if (column && (*column < 1 || *column > kScreenColumns)) raiseRuntimeError(errIllegalFunctionCall);
  if (row) row_ = *row;
  // The pending wrap ends either way; left out, the column stays on the last cell.
  column_ = column ? *column : std::min(column_, kScreenColumns);
}

void TextScreen::writeText(TextView text, bool endsLine) {
  if (redirected_ != nullptr) {
    if (!fits(text.size(), streamColumn_)) streamNewLine();
    writeToStream(text);
  } else {
    if (!fits(text.size(), column_)) screenNewLine();
    writeItemToScreen(text);
  }
  if (endsLine) newLine();
}

void TextScreen::newLine() {
  if (redirected_ != nullptr) {
    streamNewLine();
  } else {
    screenNewLine();
  }
}

void TextScreen::beep() {
  flush();
  if (display_ != nullptr) display_->bell();
}

void TextScreen::toggleKeyLabels() {
  keyLabelsShown_ = !keyLabelsShown_;
  // Only row 25 is drawn; the cursor is not moved at all.
  drawRow25();
}

// --- for the line editor

void TextScreen::writeUnchecked(TextView text) {
  if (redirected_ != nullptr) {
    writeToStream(text);
  } else {
    writeItemToScreen(text);
  }
}

void TextScreen::echoChar(std::uint8_t code) { putChar(code); }

void TextScreen::screenNewLine() {
  column_ = 1;
  if (row_ == kScreenRows) row_ = kScrollBottom;
  if (row_ == kScrollBottom) {
    scrollRegionUp();
  } else {
    ++row_;
  }
}

void TextScreen::placeCursor(int row, int column) {
  // Kept on the grid so that no later write can leave it.
  row_ = std::clamp(row, 1, kScreenRows);
  column_ = std::clamp(column, 1, kPendingWrapColumn);
}

// --- the failure report

void TextScreen::writeConsoleText(TextView text) {
  for (unsigned char code : text) {
    if (code == '\r') {
      column_ = 1;
    } else if (code == '\n') {
      consoleNewLine();
    } else {
      if (column_ == kPendingWrapColumn) consoleNewLine();
      const int index = cellIndex(row_, column_);
      setCell(index, Cell{code, cells_[static_cast<std::size_t>(index)].attribute});
      // Teletype style: past the last column the cursor is on the next row at once.
      if (++column_ > kScreenColumns) consoleNewLine();
    }
  }
}

void TextScreen::consoleNewLine() {
  column_ = 1;
  if (row_ == kScreenRows) {
    // The console scrolls its own output: the whole screen, row 25 included.
    moveRowsUp(1, kScreenRows);
  } else {
    ++row_;
  }
}

void TextScreen::flush(CursorShape cursor) {
  if (display_ != nullptr) display_->present(cells_, row_, column_, cursor);
  if (redirected_ != nullptr) redirected_->flush();
}

// --- the writer

void TextScreen::scrollRegionUp() { moveRowsUp(kScrollTop, kScrollBottom); }

void TextScreen::putChar(std::uint8_t code) {
  if (column_ == kPendingWrapColumn) screenNewLine();
  setCell(cellIndex(row_, column_), Cell{code, attribute_.value});
  ++column_;
}

void TextScreen::storeRun(TextView text) {
  // The caller makes sure the run fits on the rest of the row.
  Cell* cell = cells_.data() + cellIndex(row_, column_);
  for (unsigned char code : text) {
    const Cell value{code, attribute_.value};
    if (*cell != value) {
      *cell = value;
      ++revision_;
    }
    ++cell;
  }
  column_ += static_cast<int>(text.size());
}

void TextScreen::writeItemToScreen(TextView text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto code = static_cast<std::uint8_t>(text[i]);
    if (isControl(code)) {
      controlCode(code);
      ++i;
      continue;
    }
    // The first character after a pending wrap ends the line first; then the
    // printable characters that fit on the rest of the row go in one pass.
    if (column_ == kPendingWrapColumn) screenNewLine();
    const std::size_t room = static_cast<std::size_t>(kPendingWrapColumn - column_);
    std::size_t end = i;
    while (end < text.size() && end - i < room && !isControl(static_cast<std::uint8_t>(text[end]))) ++end;
    storeRun(text.substr(i, end - i));
    i = end;
  }
}

void TextScreen::controlCode(std::uint8_t code) {
  switch (code) {
    case 7:
      beep();
      break;
    case 9:
      // At least one blank, then on to the next 8-column stop (9, 17, ...).
      do putChar(32);
      while ((column_ - 1) % 8 != 0);
      break;
    case 10:
    case 13:
      screenNewLine();
      break;
    case 11:
      row_ = 1;
      column_ = 1;
      break;
    case 12:
      clearScreen();
      break;
    case 28:
      if (column_ < kScreenColumns) {
        ++column_;
      } else if (row_ < kScrollBottom) {
        ++row_;
        column_ = 1;
      }
      break;
    case 29:
      if (column_ > 1) {
        --column_;
      } else if (row_ > 1 && row_ < kScreenRows) {
        --row_;
        column_ = kScreenColumns;
      }
      break;
    case 30:
      if (row_ > 1 && row_ < kScreenRows) --row_;
      break;
    case 31:
      if (row_ < kScrollBottom) ++row_;
      break;
    default:
      break;
  }
}

// --- redirected standard output

void TextScreen::writeToStream(TextView text) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto code = static_cast<std::uint8_t>(text[i]);
    if (code == 10 || code == 13) {
      // Both go out as a whole line end.
      redirected_->write(text.substr(start, i - start));
      streamNewLine();
      start = i + 1;
    } else if (code == 9) {
      streamColumn_ += 8 - (streamColumn_ - 1) % 8;
    } else if (code == 11 || code == 12) {
      streamColumn_ = 1;
    } else {
      ++streamColumn_;
    }
    streamColumn_ = std::min(streamColumn_, kStreamColumnLimit);
  }
  redirected_->write(text.substr(start));
}

void TextScreen::streamNewLine() {
  redirected_->write("\r\n");
  streamColumn_ = 1;
}

Text repeatChar(int count, int code) {
  if (count < 0) raiseRuntimeError(errIllegalFunctionCall);
  if (count > kLongestText) raiseRuntimeError(errOutOfStringSpace);
  try {
    return Text(static_cast<std::size_t>(count), static_cast<char>(code & 0xFF));
  } catch (const std::bad_alloc&) {
    raiseRuntimeError(errOutOfStringSpace);
  }
}

}  // namespace trelkova
