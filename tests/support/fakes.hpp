#pragma once
// Fakes of the host layer for in-process tests.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "console/byte_sink.hpp"
#include "console/display.hpp"
#include "console/key_source.hpp"

namespace trelkova::testing {

// Records what the screen hands over.
struct FakeDisplay : Display {
  int presents = 0;
  int bells = 0;
  CellGrid lastCells{};
  int lastRow = 0, lastColumn = 0;
  CursorShape lastCursor = CursorShape::hidden;
  std::vector<CursorShape> cursorHistory;
  void present(const CellGrid& cells, int row, int column, CursorShape cursor) override {
    ++presents;
    lastCells = cells;
    lastRow = row;
    lastColumn = column;
    lastCursor = cursor;
    cursorHistory.push_back(cursor);
  }
  void bell() override { ++bells; }
};

// Collects the redirected standard output.
struct StringSink : ByteSink {
  std::string bytes;
  void write(std::string_view b) override { bytes.append(b); }
  void flush() override {}
};

// A scripted keyboard: keys are all "waiting" from the start. When the script
// runs out, waitKey gives the end of input (for a redirected source) or throws
// ScriptExhausted (for the console, which never ends).
struct ScriptExhausted {};

struct FakeKeySource : KeySource {
  std::deque<KeyPress> keys;
  // Keys the user types only once the program waits with nothing queued
  // (after a prompt): a discard before the wait does not reach them.
  std::deque<KeyPress> later;
  bool console = true;
  int waits = 0;

  FakeKeySource() = default;
  explicit FakeKeySource(bool isConsoleSource) : console(isConsoleSource) {}

  // Plain characters, each as KeyPress{c, 0}.
  FakeKeySource& type(std::string_view chars) {
    for (unsigned char c : chars) keys.push_back(KeyPress{c, 0});
    return *this;
  }
  FakeKeySource& press(KeyPress k) {
    keys.push_back(k);
    return *this;
  }
  FakeKeySource& extended(int scan) { return press(KeyPress{0, static_cast<std::uint8_t>(scan)}); }

  bool isConsole() const override { return console; }
  bool keyWaiting() override { return !keys.empty(); }
  std::optional<KeyPress> waitKey() override {
    ++waits;
    if (keys.empty() && !later.empty()) {
      keys.push_back(later.front());
      later.pop_front();
    }
    if (keys.empty()) {
      if (console) throw ScriptExhausted{};
      return std::nullopt;
    }
    KeyPress k = keys.front();
    keys.pop_front();
    return k;
  }
  void discardWaiting() override { keys.clear(); }
};

}  // namespace trelkova::testing
