#pragma once
// The 80 x 25 colour text screen: cells, cursor, colours and the wrap and
// scroll rules every screen of the program is laid out by. No I/O of its own:
// it hands its cells to a Display at the moments that matter, and its text to
// a ByteSink when standard output is not the console.
#include <cstdint>
#include <optional>

#include "console/byte_sink.hpp"
#include "console/display.hpp"
#include "console/screen_cells.hpp"
#include "console/text.hpp"

namespace trelkova {

// One attribute byte: bits 0-3 foreground, 4-6 background, 7 blink.
struct CellAttribute {
  std::uint8_t value = 7;
  static constexpr CellAttribute from(int foreground, int background) {
    return CellAttribute{
        static_cast<std::uint8_t>((foreground >= 16 ? 128 : 0) + 16 * (background % 8) + foreground % 16)};
  }
  friend bool operator==(const CellAttribute&, const CellAttribute&) = default;
};

class TextScreen {
 public:
  // display may be null (nothing shown); redirectedOutput is non-null exactly
  // when standard output is not the console.
  explicit TextScreen(Display* display = nullptr, ByteSink* redirectedOutput = nullptr);

  // --- the screen operations; bad arguments raise error 5 before any change
  void setTextMode(int mode);
  void clearScreen();
  void setColors(std::optional<int> foreground, std::optional<int> background);
  void moveCursor(std::optional<int> row, std::optional<int> column);
  // One item by the fit check, then a line end when endsLine is set.
  void writeText(TextView text, bool endsLine);
  void newLine();
  void beep();
  void toggleKeyLabels();

  // --- for the line editor: always on the screen, even with redirected output
  // The characters of a text without the fit check (the prompt of readLine);
  // like writeText this goes to the redirected output when there is one.
  void writeUnchecked(TextView text);
  // One character drawn as its glyph at the cursor, with the pending wrap.
  void echoChar(std::uint8_t code);
  // The line end on the cells (with its scroll on rows 24 and 25).
  void screenNewLine();
  // Put the cursor anywhere on the grid (1..25, 1..81), no checks.
  void placeCursor(int row, int column);

  // --- for the failure report: plain console text from the cursor. Each
  // character keeps the attribute of the cell it lands on; "\r\n" is a line
  // end that moves the cursor without scrolling the screen's own region.
  void writeConsoleText(TextView text);

  // Hand the cells to the display (and flush redirected output).
  void flush(CursorShape cursor = CursorShape::hidden);

  // --- state
  const CellGrid& cells() const { return cells_; }
  Cell cell(int row, int column) const { return cells_[cellIndex(row, column)]; }
  int row() const { return row_; }
  int column() const { return column_; }
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  CellAttribute attribute() const { return attribute_; }
  bool keyLabelsShown() const { return keyLabelsShown_; }
  bool outputRedirected() const { return redirected_ != nullptr; }
  // Grows whenever a cell changes its code or attribute.
  std::uint64_t revision() const { return revision_; }

 private:
  // implementation detail left to text_screen.cpp
  void putChar(std::uint8_t code);
  void scrollRegionUp();
  void storeRun(TextView text);
  void writeItemToScreen(TextView text);
  void controlCode(std::uint8_t code);
  void writeToStream(TextView text);
  void streamNewLine();
  void consoleNewLine();
  // Every cell change goes through these or storeRun, which does setCell's
  // compare-and-count inline for a whole run, so revision counts real changes.
  void setCell(int index, Cell value);
  void fillRow(int row, Cell value);
  void moveRowsUp(int top, int bottom);
  void drawRow25();

  Display* display_;
  ByteSink* redirected_;
  CellGrid cells_{};
  int row_ = 1;
  int column_ = 1;
  int foreground_ = 7;
  int background_ = 0;
  CellAttribute attribute_{};
  bool keyLabelsShown_ = false;
  int streamColumn_ = 1;
  std::uint64_t revision_ = 0;
};

// count copies of the character (low 8 bits of code); error 5 for a negative
// count, error 14 when the text finds no room in the text storage.
Text repeatChar(int count, int code);

}  // namespace trelkova
