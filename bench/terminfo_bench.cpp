// What reading the terminal's description adds to start-up: the check of the
// compiled entry alone, the whole read (found as the terminfo library finds
// it, checked, loaded by the library on a stack of its own) and the
// description made from it.
#include <benchmark/benchmark.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "host/terminal_of_process.hpp"
#include "host/terminfo_reader.hpp"
#include "support/compiled_entry.hpp"
#include "terminal/terminal_description.hpp"
#include "terminal/terminfo_entry_check.hpp"

namespace trelkova {
namespace {

constexpr const char* kMeasuredTerm = "xterm-256color";

void BM_EntryCheck(benchmark::State& state) {
  std::string bytes;
  for (const std::string& folder : terminfoFolders({})) {
    bytes = testing::fileBytes(folder + "/x/" + kMeasuredTerm);
    if (!bytes.empty()) break;
  }
  if (bytes.empty()) {
    state.SkipWithError("no xterm-256color entry");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(compiledEntryFault(bytes));
}
BENCHMARK(BM_EntryCheck);

void BM_EntryRead(benchmark::State& state) {
  for (auto _ : state) {
    std::optional<TerminfoEntry> entry = readTerminfoEntry(kMeasuredTerm);
    if (!entry) state.SkipWithError("no xterm-256color entry");
    benchmark::DoNotOptimize(entry);
  }
}
BENCHMARK(BM_EntryRead)->Unit(benchmark::kMicrosecond);

void BM_DescribeTerminal(benchmark::State& state) {
  for (auto _ : state) {
    TerminalDescription description = readTerminalDescription(kMeasuredTerm);
    benchmark::DoNotOptimize(description);
  }
}
BENCHMARK(BM_DescribeTerminal)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace trelkova
