// Bytes the terminal renderer sends for the program's transitions, and the
// time it takes to encode them. The screens are drawn through the text screen
// and the line editor as the program draws them.
//
// Counters: bytes = what is sent for the transition; changedCells and
// cellsNeed (a cursor position plus the glyphs of each run of changed cells)
// for the page flip; reference = the figure of an idiomatic curses program.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "console/keyboard.hpp"
#include "console/number_format.hpp"
#include "console/text_screen.hpp"
#include "platform/cp437.hpp"
#include "platform/terminal_renderer.hpp"

namespace trelkova {
namespace {

struct Frame {
  CellGrid cells{};
  int row = 1;
  int column = 1;
  CursorShape cursor = CursorShape::hidden;
};

struct CapturingDisplay : Display {
  Frame last;
  void present(const CellGrid& cells, int row, int column, CursorShape cursor) override {
    last = Frame{cells, row, column, cursor};
  }
  void bell() override {}
};

// Keys that arrive only once the program waits; the screen shown at every
// wait is kept.
struct ScriptedKeys : KeySource {
  CapturingDisplay& display;
  std::deque<KeyPress> keys;
  std::vector<Frame> framesAtWaits;
  explicit ScriptedKeys(CapturingDisplay& d) : display(d) {}
  bool isConsole() const override { return true; }
  bool keyWaiting() override { return false; }
  std::optional<KeyPress> waitKey() override {
    framesAtWaits.push_back(display.last);
    KeyPress key = keys.front();
    keys.pop_front();
    return key;
  }
  void discardWaiting() override {}
};

void writeAt(TextScreen& screen, int row, int column, const Text& text) {
  screen.moveCursor(row, column);
  screen.writeText(text, true);
}

void drawTitleScreen(TextScreen& s) {
  s.setColors(1, 3);
  s.clearScreen();
  s.setColors(15, 1);
  writeAt(s, 2, 1, Text(25, ' ') + "VELMORAN TISKABEL QUENDRA FALOPH" + Text(23, ' '));
  writeAt(s, 6, 21, "     KALVENOR TEPUM ZOSTRAVEL QINDAR     ");
  writeAt(s, 7, 21, "   Regulator data at the touch of a key  ");
  s.setColors(14, 9);
  for (int r : {5, 11}) {
    writeAt(s, r, 21, repeatChar(41, 205));
    writeAt(s, r, 20, repeatChar(1, 201));
    writeAt(s, r, 62, repeatChar(1, 187));
  }
  for (int r : {6, 7}) {
    writeAt(s, r, 20, repeatChar(1, 186));
    writeAt(s, r, 62, repeatChar(1, 186));
  }
  writeAt(s, 8, 21, repeatChar(41, 205));
  writeAt(s, 8, 20, repeatChar(1, 200));
  writeAt(s, 8, 62, repeatChar(1, 188));
  for (int r = 12; r <= 17; ++r) {
    writeAt(s, r, 20, repeatChar(1, 186));
    writeAt(s, r, 62, repeatChar(1, 186));
  }
  writeAt(s, 18, 20, repeatChar(1, 200));
  writeAt(s, 18, 62, repeatChar(1, 188));
  writeAt(s, 18, 21, repeatChar(41, 205));
  s.setColors(0, 0);
  for (int r : {6, 7, 8}) writeAt(s, r, 63, "  ");
  writeAt(s, 9, 22, Text(43, ' '));
  for (int r = 13; r <= 19; ++r) writeAt(s, r, 63, "  ");
  writeAt(s, 19, 22, Text(43, ' '));
  s.setColors(15, 1);
  const char* lines[] = {"      This program allows you to select  ", " a 3 pin IC regulator from a list of the ",
                         " the most popular regulators used by     ", " hobbyist's today.  Provided is the most ",
                         " importent data requird when selecting an", " IC regulator for a project.             "};
  for (int i = 0; i < 6; ++i) writeAt(s, 12 + i, 21, lines[i]);
  writeAt(s, 25, 1, Text(28, ' ') + "Press <ENTER> to continue." + Text(26, ' '));
  s.moveCursor(25, 55);
}

struct FixedRecord {
  const char* name;
  std::int16_t output;
  float current;
  std::int16_t maxInput;
  std::int16_t minInput;
};

// A page of the fixed-regulator browser with its help line, as the key loop shows it.
Frame drawPage(int page, const FixedRecord& record) {
  CapturingDisplay display;
  TextScreen s(&display);
  s.setColors(0, 3);
  s.clearScreen();
  s.setColors(15, 1);
  s.moveCursor(1, 1);
  s.writeText(" PAGE   ", false);
  writeNumber(s, static_cast<float>(page), true);
  writeAt(s, 8, 16, Text(17, ' ') + "Device = " + Text(24, ' '));
  writeAt(s, 8, 42, Text(record.name) + Text(7 - Text(record.name).size(), '\0'));
  s.setColors(0, 7);
  for (int r = 9; r <= 17; ++r) writeAt(s, r, 16, Text(50, ' '));
  s.moveCursor(10, 16);
  s.writeText(" Regulated output voltage is ", false);
  writeNumber(s, record.output, false);
  s.writeText("volts            ", true);
  s.moveCursor(12, 16);
  s.writeText(" Maximum current capability is ", false);
  writeNumber(s, record.current, false);
  s.writeText("amps          ", true);
  s.moveCursor(14, 16);
  s.writeText(" Maximum recommended input voltage is ", false);
  writeNumber(s, record.maxInput, false);
  s.writeText("volts  ", true);
  s.moveCursor(16, 16);
  s.writeText(" Minimum recommended input voltage is ", false);
  writeNumber(s, record.minInput, false);
  s.writeText("volts  ", true);
  s.setColors(15, 1);
  writeAt(s, 1, 12, "        <N> for next pg       <B> back 1 pg        <Q> to quit.      ");
  s.flush();
  return display.last;
}

std::string encode(TerminalPicture& picture, const Frame& frame) {
  std::string out;
  encodeFrame(picture, frame.cells, frame.row, frame.column, frame.cursor, TerminalSize{}, GlyphSet::utf8, out);
  return out;
}

// The terminal after showing this frame from a blank start.
TerminalPicture showing(const Frame& frame) {
  TerminalPicture picture;
  encode(picture, frame);
  return picture;
}

// Times the encoding of from -> to and reports its bytes.
void measureTransition(benchmark::State& state, const TerminalPicture& from, const Frame& to) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    TerminalPicture picture = from;
    std::string out = encode(picture, to);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

Frame titleFrame() {
  CapturingDisplay display;
  TextScreen screen(&display);
  drawTitleScreen(screen);
  screen.flush(CursorShape::underline);
  return display.last;
}

// The title prompt with keys typed one at a time: the screen at each wait.
std::vector<Frame> titlePromptFrames(const std::string& typed) {
  CapturingDisplay display;
  TextScreen screen(&display);
  ScriptedKeys keys(display);
  for (unsigned char c : typed) keys.keys.push_back(KeyPress{c, 0});
  keys.keys.push_back(KeyPress{13, 28});
  Keyboard keyboard(screen, keys);
  drawTitleScreen(screen);
  keyboard.readLine("");
  return keys.framesAtWaits;
}

const FixedRecord page1{"7805", 5, 1.5f, 35, 7};
const FixedRecord page2{"7806", 6, 1.5f, 35, 8};

void BM_TitleScreenFromBlank(benchmark::State& state) {
  measureTransition(state, TerminalPicture{}, titleFrame());
  state.counters["reference"] = 1996;
}
BENCHMARK(BM_TitleScreenFromBlank);

void BM_EchoOneCharacter(benchmark::State& state) {
  std::vector<Frame> frames = titlePromptFrames("a");
  measureTransition(state, showing(frames[0]), frames[1]);
  state.counters["target"] = 16;
}
BENCHMARK(BM_EchoOneCharacter);

void BM_UnchangedScreen(benchmark::State& state) {
  Frame title = titleFrame();
  measureTransition(state, showing(title), title);
}
BENCHMARK(BM_UnchangedScreen);

// The 26th character at the title prompt fills column 80; completing the wrap
// scrolls rows 1-24.
void BM_WrapAtTitlePrompt(benchmark::State& state) {
  std::vector<Frame> frames = titlePromptFrames(std::string(26, 'x'));
  TerminalPicture picture = showing(frames[0]);
  for (int i = 1; i < 26; ++i) encode(picture, frames[static_cast<std::size_t>(i)]);
  measureTransition(state, picture, frames[26]);
}
BENCHMARK(BM_WrapAtTitlePrompt);

void BM_PageFlip(benchmark::State& state) {
  Frame from = drawPage(1, page1);
  Frame to = drawPage(2, page2);
  measureTransition(state, showing(from), to);

  // What the changed cells alone need: a cursor position and the glyphs of
  // each run of cells that look different.
  auto looks = [](Cell c) {
    return (c.code == 0 || c.code == 32) ? Cell{32, static_cast<std::uint8_t>(c.attribute & 0x70)} : c;
  };
  int changed = 0;
  std::size_t need = 0;
  for (int r = 1; r <= screenRows; ++r) {
    bool inRun = false;
    for (int c = 1; c <= screenColumns; ++c) {
      auto i = static_cast<std::size_t>(cellIndex(r, c));
      bool differs = looks(from.cells[i]) != looks(to.cells[i]);
      if (differs) {
        ++changed;
        if (!inRun) need += std::string("\x1b[" + std::to_string(r) + ";" + std::to_string(c) + "H").size();
        need += to.cells[i].code == 0 ? 1 : cp437ToUtf8(to.cells[i].code).size();
      }
      inRun = differs;
    }
  }
  state.counters["changedCells"] = changed;
  state.counters["cellsNeed"] = static_cast<double>(need);
  state.counters["reference"] = 97;
}
BENCHMARK(BM_PageFlip);

void BM_PageFullRepaint(benchmark::State& state) { measureTransition(state, TerminalPicture{}, drawPage(2, page2)); }
BENCHMARK(BM_PageFullRepaint);

}  // namespace
}  // namespace trelkova
