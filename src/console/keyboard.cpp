#include "console/keyboard.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "console/line_editor.hpp"
#include "console/text_item.hpp"
#include "runtime/runtime_error.hpp"

namespace trelkova {

namespace {

constexpr int pendingWrapColumn = screenColumns + 1;
constexpr int scrollBottom = 24;

CursorShape waitingCursor(const LineEditor& editor) {
  return editor.insertMode() ? CursorShape::halfBlock : CursorShape::underline;
}

// Where the line stands on the screen. It takes consecutive cells from the
// cell where input began, continuing at column 1 of whatever row the writer
// moves to after column 80. A line end on row 24 or 25 scrolls rows 1-24, so
// the row of each stretch of 80 cells is learnt as it is written and moved up
// with every scroll; a line begun on row 25 goes on at row 24.
class LineOnScreen {
 public:
  explicit LineOnScreen(TextScreen& screen) : screen_(screen) {
    if (screen_.column() == pendingWrapColumn) {
      // Input never starts in the pending wrap: the blank written there ends
      // the row, and input begins on the cell it landed on.
      writeWithWriter(' ');
      screen_.placeCursor(screen_.row(), 1);
    }
    startColumn_ = screen_.column();
    rows_.push_back(screen_.row());
  }

  // Draws what changed and puts the cursor on the editing position's cell.
  void show(const LineEditor& editor, std::optional<LineChange> change) {
    if (change) rewrite(editor.buffer(), change->firstChanged, change->oldLength);
    moveToPosition(editor.buffer(), editor.position());
  }

 private:
  int segmentOf(int position) const { return (startColumn_ - 1 + position) / screenColumns; }
  int columnOf(int position) const { return (startColumn_ - 1 + position) % screenColumns + 1; }

  // The character writer, with the rows of the line kept in step with the
  // scroll of a line end on rows 24 and 25.
  void writeWithWriter(std::uint8_t code) {
    if (screen_.column() == pendingWrapColumn && screen_.row() >= scrollBottom) {
      for (int& row : rows_) {
        if (row <= scrollBottom) row = std::max(1, row - 1);
      }
    }
    screen_.echoChar(code);
  }

  void writeAt(std::uint8_t code, int position) {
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

  void placeAt(int position) {
    screen_.placeCursor(rows_[static_cast<std::size_t>(segmentOf(position))], columnOf(position));
  }

  void rewrite(const Text& line, int from, int oldLength) {
    int length = static_cast<int>(line.size());
    int end = std::max(length, oldLength);
    if (from >= end) return;
    placeAt(from);
    for (int i = from; i < end; ++i) {
      writeAt(i < length ? static_cast<std::uint8_t>(line[static_cast<std::size_t>(i)]) : ' ', i);
    }
  }

  void moveToPosition(const Text& line, int position) {
    if (static_cast<std::size_t>(segmentOf(position)) >= rows_.size()) {
      // The position's cell lies past column 80 of the last row written: the
      // writer holds the wrap there. Writing the character at the position
      // (a blank at the end of the line) ends the row; the cursor then
      // steps back onto the cell it landed on.
      screen_.placeCursor(rows_.back(), pendingWrapColumn);
      int length = static_cast<int>(line.size());
      writeAt(position < length ? static_cast<std::uint8_t>(line[static_cast<std::size_t>(position)]) : ' ',
              position);
    }
    placeAt(position);
  }

  TextScreen& screen_;
  int startColumn_ = 1;
  std::vector<int> rows_;  // the row of each stretch of the line, first from startColumn_
};

void storePending(TextScreen& screen, LineEditor& editor, LineOnScreen& shown) {
  if (editor.pending().empty()) return;
  EditSignal signal = editor.storePending();
  shown.show(editor, editor.takeChange());
  if (signal == EditSignal::bell) screen.beep();
}

// Edits one line from the cursor until Enter; the cursor is left on the
// editing position's cell.
Text editLine(TextScreen& screen, KeySource& source) {
  LineEditor editor;
  LineOnScreen shown(screen);
  const bool fromConsole = source.isConsole();
  for (;;) {
    if (!source.keyWaiting()) {
      storePending(screen, editor, shown);
      screen.flush(waitingCursor(editor));
    }
    std::optional<KeyPress> key = source.waitKey();
    if (!key) raiseRuntimeError(errInputPastEndOfFile);
    KeyMeaning meaning = keyMeaning(*key, fromConsole);
    if (meaning.stored) {
      if (editor.pendingFull()) storePending(screen, editor, shown);
      editor.addPending(meaning.character);
      continue;
    }
    storePending(screen, editor, shown);
    EditSignal signal = editor.perform(meaning.editingCode);
    shown.show(editor, editor.takeChange());
    switch (signal) {
      case EditSignal::none:
        break;
      case EditSignal::bell:
        screen.beep();
        break;
      case EditSignal::toggleKeyLabels:
        screen.toggleKeyLabels();
        break;
      case EditSignal::finished:
        return editor.buffer();
      case EditSignal::breakRequested:
        endOnBreak();
    }
  }
}

Text keyText(KeyPress key) {
  if (!isExtendedKey(key)) return Text(1, static_cast<char>(key.character));
  Text text(1, '\0');
  text.push_back(static_cast<char>(key.scan));
  return text;
}

}  // namespace

Keyboard::Keyboard(TextScreen& screen, KeySource& source) : screen_(screen), source_(source) {}

Text Keyboard::readLine(TextView prompt) {
  for (;;) {
    screen_.writeUnchecked(prompt);
    Text line = editLine(screen_, source_);
    screen_.screenNewLine();
    if (screen_.outputRedirected()) {
      // A copy of the entered line on the redirected output, with its line
      // end, so that it reads as a transcript of the session. The echo
      // itself went to the screen.
      screen_.writeUnchecked(line);
      screen_.newLine();
    }
    TextItem item = readTextItem(line);
    if (item.acceptable) return std::move(item.text);
    screen_.newLine();
    screen_.writeText("Redo from start", true);
  }
}

Text Keyboard::pollKey() {
  if (!source_.isConsole()) {
    // A redirected standard input is read byte by byte, waiting for each.
    screen_.flush();
    std::optional<KeyPress> key = source_.waitKey();
    if (!key) endProgram();
    return Text(1, static_cast<char>(key->character));
  }
  if (!source_.keyWaiting()) {
    screen_.flush();
    if (screen_.revision() != lastIdleRevision_) {
      lastIdleRevision_ = screen_.revision();
      return Text();
    }
    // Nothing changed since the last empty poll, and nothing but a key can
    // change it: wait for the key instead of spinning.
  }
  std::optional<KeyPress> key = source_.waitKey();
  if (!key) endProgram();
  return keyText(*key);
}

void Keyboard::discardWaiting() { source_.discardWaiting(); }

void Keyboard::waitAnyKey() {
  screen_.flush();
  (void)source_.waitKey();
}

Text toUpper(TextView s) {
  Text upper(s);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return upper;
}

Text leftChars(TextView s, int n) {
  if (n < 0) raiseRuntimeError(errIllegalFunctionCall);
  return Text(s.substr(0, static_cast<std::size_t>(n)));
}

bool textEquals(TextView a, TextView b) { return a == b; }

}  // namespace trelkova
