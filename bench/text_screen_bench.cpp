// The writer on the program's own kind of output: boxed screens drawn row by
// row, the help line the browsers rewrite on every poll, and scrolling.
#include <benchmark/benchmark.h>

#include "console/text_screen.hpp"

namespace {

using trelkova::Text;
using trelkova::TextScreen;

void drawBoxedScreen(benchmark::State& state) {
  TextScreen screen;
  const Text top = "\xC9" + trelkova::repeatChar(78, 205) + "\xBB";
  const Text side = "\xBA" + Text(78, ' ') + "\xBA";
  for (auto _ : state) {
    screen.clearScreen();
    screen.moveCursor(1, 1);
    screen.writeText(top, true);
    for (int row = 2; row <= 23; ++row) {
      screen.moveCursor(row, 1);
      screen.writeText(side, true);
    }
    benchmark::DoNotOptimize(screen.revision());
  }
  state.SetItemsProcessed(state.iterations() * 23 * 80);
}
BENCHMARK(drawBoxedScreen);

void rewriteHelpLine(benchmark::State& state) {
  TextScreen screen;
  const Text help = "Press N for the next page, B to go back, Q for the menu";
  for (auto _ : state) {
    screen.moveCursor(24, 12);
    screen.writeText(help, false);
    benchmark::DoNotOptimize(screen.revision());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(help.size()));
}
BENCHMARK(rewriteHelpLine);

void scrollOnRow24(benchmark::State& state) {
  TextScreen screen;
  for (auto _ : state) {
    screen.moveCursor(24, 1);
    screen.writeText("a line that scrolls the region", true);
    benchmark::DoNotOptimize(screen.revision());
  }
}
BENCHMARK(scrollOnRow24);

}  // namespace
