// The line editor (Keyboard::readLine on a TextScreen) on arbitrary key-press
// sequences, from any starting cell, with keys typed ahead or one at a time.
//
// Beside the keyboard runs a shadow editor: a LineEditor fed the same keys by
// the same rules (characters typed ahead wait in the pending batch until a
// batch is full, an editing key comes or no key is waiting). Whenever the
// keyboard waits for a key:
//   - the line is at most 255 characters and the position within it;
//   - the cursor is shown on a real cell (column 1..80), the cell of the
//     editing position, as an underline in overwrite mode and a half block in
//     insert mode;
//   - the cells from the cell where input began hold the line's characters in
//     the current colours, and the cells the line gave up hold blanks;
//   - the bell has sounded exactly for the refused batches and the keys
//     without an action.
// The rows of the line follow from the cursor's row: a line keeps consecutive
// rows, scrolled up together, except that a line begun on row 25 keeps its
// first stretch there and goes on at row 24 (each rewrite that wraps from row
// 25 scrolls again, leaving the stretches past the line's end behind). While
// the cursor is on such a first stretch the rows of the rest are found by
// search. A line during which the key label line was switched has its cells
// on row 25 redrawn by the labels, so they are not compared.
// A run ends when the keys run out (the script's end for the keyboard, error
// 62 for redirected input) or with the break; every acceptable line comes
// back as its text item.
//
// Input: start row, start column, flags (bit 0 redirected input, bit 1 key
// labels shown, bit 2 redirected output, bits 3-5 prompt length), 32 bits of
// which keys are typed ahead (key i when bit i % 32 is set), the prompt, then
// the keys as (character code, scan code) pairs.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "console/keyboard.hpp"
#include "console/line_editor.hpp"
#include "console/text_item.hpp"
#include "console/text_screen.hpp"
#include "fuzz_support.hpp"
#include "runtime/runtime_error.hpp"
#include "support/fakes.hpp"

namespace {

using namespace trelkova;
using trelkova::testing::ScriptExhausted;

// What the screen last showed, without a copy of the cells (the checks read
// the screen's own).
struct WatchingDisplay : Display {
  int presents = 0;
  int bells = 0;
  int lastRow = 0, lastColumn = 0;
  CursorShape lastCursor = CursorShape::hidden;
  void present(const CellGrid&, int row, int column, CursorShape cursor) override {
    ++presents;
    lastRow = row;
    lastColumn = column;
    lastCursor = cursor;
  }
  void bell() override { ++bells; }
};

constexpr std::uint8_t kPatternCode = 250;
constexpr int kLineForeground = 14, kLineBackground = 1;

// Codes outside printable ASCII as one mark each, so that rows stay aligned:
// the pattern as '.', others as '?'.
std::string printable(const Text& text) {
  std::string shown;
  for (unsigned char c : text) {
    shown += c >= 32 && c < 127 ? static_cast<char>(c) : c == kPatternCode ? '.' : '?';
  }
  return shown;
}

class ShadowLine {
 public:
  ShadowLine(const TextScreen& screen, const WatchingDisplay& display, bool fromConsole)
      : screen_(screen), display_(display), fromConsole_(fromConsole) {}

  // The first look for a key of a line: input begins at the cursor.
  void beginIfNew() {
    if (!starting_) return;
    starting_ = false;
    startRow_ = screen_.row();
    startColumn_ = screen_.column();
    FUZZ_CHECK(startColumn_ >= 1 && startColumn_ <= kScreenColumns);
  }

  // The keyboard found no key waiting and waits.
  void atWait() {
    storePending();
    FUZZ_CHECK(display_.presents > presentsAtLastKey_);
    FUZZ_CHECK(display_.lastRow == screen_.row() && display_.lastColumn == screen_.column());
    FUZZ_CHECK(display_.lastCursor == (editor_.insertMode() ? CursorShape::halfBlock : CursorShape::underline));
    FUZZ_CHECK(display_.bells == bells_);
    checkLine(display_.lastRow, display_.lastColumn);
  }

  void take(KeyPress key) {
    presentsAtLastKey_ = display_.presents;
    const KeyMeaning meaning = keyMeaning(key, fromConsole_);
    if (meaning.stored) {
      if (editor_.pendingFull()) storePending();
      editor_.addPending(meaning.character);
      return;
    }
    storePending();
    const EditSignal signal = editor_.perform(meaning.editingCode);
    noteLength();
    switch (signal) {
      case EditSignal::none:
        break;
      case EditSignal::bell:
        ++bells_;
        break;
      case EditSignal::toggleKeyLabels:
        labelsSwitched_ = true;
        break;
      case EditSignal::finished:
        finish();
        break;
      case EditSignal::breakRequested:
        breakRequested_ = true;
        break;
    }
  }

  // After the break: the cursor on the end of the line.
  void checkBreak() {
    FUZZ_CHECK(breakRequested_);
    FUZZ_CHECK(editor_.position() == editor_.length());
    checkLine(screen_.row(), screen_.column());
  }

  // The state behind a failed check: the line, the cursor and the screen.
  void describe() const {
    std::fprintf(stderr, "line begun at %d,%d, length %d, position %d, %s mode, longest %d%s\n", startRow_,
                 startColumn_, editor_.length(), editor_.position(), editor_.insertMode() ? "insert" : "overwrite",
                 longest_, labelsSwitched_ ? ", labels switched" : "");
    std::fprintf(stderr, "screen cursor %d,%d; shown cursor %d,%d\n", screen_.row(), screen_.column(), display_.lastRow,
                 display_.lastColumn);
    std::fprintf(stderr, "line: \"%s\"\n", printable(editor_.buffer()).c_str());
    for (int row = 1; row <= kScreenRows; ++row) {
      Text cells;
      for (int column = 1; column <= kScreenColumns; ++column)
        cells += static_cast<char>(screen_.cell(row, column).code);
      std::fprintf(stderr, "%2d|%s|\n", row, printable(cells).c_str());
    }
  }

  void checkReturned(const Text& text) {
    FUZZ_CHECK(returned_.has_value() && *returned_ == text);
    returned_.reset();
  }

 private:
  void storePending() {
    if (editor_.pending().empty()) return;
    if (editor_.storePending() == EditSignal::bell) ++bells_;
    noteLength();
  }

  void noteLength() {
    longest_ = std::max(longest_, editor_.length());
    (void)editor_.takeChange();
  }

  void finish() {
    TextItem item = readTextItem(editor_.buffer());
    if (item.acceptable) returned_ = std::move(item.text);
    // A rejected line is asked for again below; either way the next look for
    // a key starts a new line.
    editor_ = LineEditor{};
    longest_ = 0;
    labelsSwitched_ = false;
    starting_ = true;
  }

  int segmentOf(int position) const { return (startColumn_ - 1 + position) / kScreenColumns; }
  int columnOf(int position) const { return (startColumn_ - 1 + position) % kScreenColumns + 1; }

  bool compared(int row) const { return !(row == kScreenRows && labelsSwitched_); }

  void checkLine(int cursorRow, int cursorColumn) {
    const Text& line = editor_.buffer();
    const int length = editor_.length();
    const int position = editor_.position();
    FUZZ_CHECK(length <= kMaxLineLength);
    FUZZ_CHECK(position >= 0 && position <= length);
    FUZZ_CHECK(cursorColumn >= 1 && cursorColumn <= kScreenColumns);
    FUZZ_CHECK(cursorRow >= 1 && cursorRow <= kScreenRows);
    FUZZ_CHECK(cursorColumn == columnOf(position));

    const bool begunOnRow25 = startRow_ == kScreenRows;
    const int cursorSegment = segmentOf(position);
    if (begunOnRow25 && cursorSegment == 0) FUZZ_CHECK(cursorRow == kScreenRows);
    if (!begunOnRow25) FUZZ_CHECK(cursorRow < kScreenRows);
    // The row of a stretch of the line, 0 where it cannot be told.
    auto rowOf = [&](int segment) {
      if (begunOnRow25 && segment == 0) return kScreenRows;
      if (begunOnRow25 && cursorSegment == 0) return 0;
      return cursorRow - cursorSegment + segment;
    };
    auto cellAt = [&](int row, int at) { return screen_.cell(row, columnOf(at)); };

    const Cell blank{32, screen_.attribute().value};
    const std::uint8_t attribute = CellAttribute::from(kLineForeground, kLineBackground).value;
    // The stretches past the line's end of a line begun on row 25 were left
    // behind by the last rewrite's scroll: only those of its characters and
    // of the cursor count.
    const int lastSegment = begunOnRow25 ? std::max(segmentOf(std::max(length - 1, 0)), cursorSegment)
                                         : segmentOf(std::max(length, longest_));
    int firstUntold = -1;
    for (int i = 0; i < std::max(length, longest_) && segmentOf(i) <= lastSegment; ++i) {
      const int row = rowOf(segmentOf(i));
      if (row == 0) {
        if (firstUntold < 0) firstUntold = i;
        continue;
      }
      FUZZ_CHECK(row >= 1 && row <= (begunOnRow25 && segmentOf(i) == 0 ? kScreenRows : kScreenRows - 1));
      if (!compared(row)) continue;
      const Cell cell = cellAt(row, i);
      if (i < length) {
        FUZZ_CHECK(cell.code == static_cast<std::uint8_t>(line[static_cast<std::size_t>(i)]));
        FUZZ_CHECK(cell.attribute == attribute);
      } else {
        FUZZ_CHECK(cell.code == blank.code);
      }
    }
    if (firstUntold < 0 || firstUntold >= length) return;
    // The rest of a line begun on row 25, on consecutive rows somewhere above.
    bool found = false;
    for (int secondRow = 1; secondRow <= kScreenRows - 1 && !found; ++secondRow) {
      found = true;
      for (int i = firstUntold; i < length && found; ++i) {
        const int row = secondRow + segmentOf(i) - 1;
        found = row <= kScreenRows - 1 &&
                cellAt(row, i).code == static_cast<std::uint8_t>(line[static_cast<std::size_t>(i)]);
      }
    }
    FUZZ_CHECK(found);
  }

  const TextScreen& screen_;
  const WatchingDisplay& display_;
  const bool fromConsole_;
  LineEditor editor_;
  bool starting_ = true;
  int startRow_ = 1, startColumn_ = 1;
  int longest_ = 0;  // the longest the line has been on the screen
  bool labelsSwitched_ = false;
  bool breakRequested_ = false;
  int bells_ = 0;
  int presentsAtLastKey_ = -1;
  std::optional<Text> returned_;
};

// The keys of the case, each either typed ahead (waiting when the keyboard
// looks) or typed only once it waits.
class ScriptedKeys : public KeySource {
 public:
  ScriptedKeys(std::vector<KeyPress> keys, std::uint32_t typedAhead, bool console, ShadowLine& shadow)
      : keys_(std::move(keys)), typedAhead_(typedAhead), console_(console), shadow_(shadow) {}

  bool isConsole() const override { return console_; }
  bool keyWaiting() override {
    shadow_.beginIfNew();
    waiting_ = next_ < keys_.size() && (typedAhead_ >> (next_ % 32) & 1) != 0;
    return waiting_;
  }
  std::optional<KeyPress> waitKey() override {
    if (!waiting_) shadow_.atWait();
    waiting_ = false;
    if (exhausted()) {
      if (console_) throw ScriptExhausted{};
      return std::nullopt;
    }
    const KeyPress key = keys_[next_++];
    shadow_.take(key);
    return key;
  }
  void discardWaiting() override {}

  bool exhausted() const { return next_ >= keys_.size(); }

 private:
  std::vector<KeyPress> keys_;
  std::size_t next_ = 0;
  std::uint32_t typedAhead_;
  bool console_;
  bool waiting_ = false;
  ShadowLine& shadow_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  trelkova::fuzzing::ByteReader input(data, size);
  const int startRow = input.byte() % kScreenRows + 1;
  const int startColumn = input.byte() % (kScreenColumns + 1) + 1;
  const std::uint8_t flags = input.byte();
  const bool console = (flags & 1) == 0;
  const std::uint32_t typedAhead = input.u32();
  Text prompt;
  for (int n = (flags >> 3) & 7; n > 0; --n) prompt += static_cast<char>(32 + input.byte() % 224);
  std::vector<KeyPress> keys;
  while (!input.empty()) {
    const std::uint8_t character = input.byte();
    const std::uint8_t scan = input.byte();
    keys.push_back(KeyPress{character, console ? scan : std::uint8_t{0}});
  }

  WatchingDisplay display;
  trelkova::testing::StringSink output;
  TextScreen screen(&display, (flags & 4) != 0 ? &output : nullptr);
  // Something on every cell, so that a cell the line gives up shows.
  screen.setColors(7, 0);
  for (int row = 1; row <= kScreenRows; ++row) {
    screen.placeCursor(row, 1);
    for (int column = 1; column <= kScreenColumns; ++column) screen.echoChar(kPatternCode);
  }
  if ((flags & 2) != 0) screen.toggleKeyLabels();
  screen.setColors(kLineForeground, kLineBackground);
  screen.placeCursor(startRow, startColumn);

  ShadowLine shadow(screen, display, console);
  trelkova::fuzzing::describeFailure = [&shadow] { shadow.describe(); };
  ScriptedKeys source(std::move(keys), typedAhead, console, shadow);
  Keyboard keyboard(screen, source);
  try {
    for (;;) shadow.checkReturned(keyboard.readLine(prompt));
  } catch (const ScriptExhausted&) {
    FUZZ_CHECK(console && source.exhausted());
  } catch (const RuntimeFailure& failure) {
    FUZZ_CHECK(!console && source.exhausted() && failure.errorNumber == errInputPastEndOfFile);
  } catch (const ProgramEnding& ending) {
    FUZZ_CHECK(ending.kind == ProgramEnding::onBreak);
    shadow.checkBreak();
  }
  trelkova::fuzzing::describeFailure = nullptr;
  return 0;
}
