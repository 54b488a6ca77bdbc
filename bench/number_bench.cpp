// The console number format and number parsing against the C and C++
// libraries on the same values: formatNumber of singles against snprintf
// "%.7G" and std::to_chars, parseNumber against strtod.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "console/number_format.hpp"
#include "console/number_parse.hpp"

namespace {

using trelkova::formatNumber;
using trelkova::parseNumber;

constexpr std::size_t kValueCount = 4096;

// Finite singles of any magnitude, from random bit patterns.
const std::vector<float>& anySingles() {
  static const std::vector<float> values = [] {
    std::mt19937 rng(1);
    std::vector<float> v;
    while (v.size() < kValueCount) {
      const std::uint32_t bits = static_cast<std::uint32_t>(rng());
      if (((bits >> 23) & 0xFF) == 0xFF) continue;
      float f;
      std::memcpy(&f, &bits, sizeof f);
      v.push_back(f);
    }
    return v;
  }();
  return values;
}

// The kind the catalogue pages show: volts and amperes with two decimals.
const std::vector<float>& catalogueSingles() {
  static const std::vector<float> values = [] {
    std::mt19937 rng(2);
    std::vector<float> v;
    for (std::size_t i = 0; i < kValueCount; ++i) v.push_back(static_cast<float>(rng() % 4000) / 100.0f);
    return v;
  }();
  return values;
}

const std::vector<float>& singles(const benchmark::State& state) {
  return state.range(0) == 0 ? anySingles() : catalogueSingles();
}

void labelled(benchmark::State& state) {
  state.SetLabel(state.range(0) == 0 ? "any singles" : "catalogue values");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kValueCount));
}

void formatNumberOfSingles(benchmark::State& state) {
  const auto& values = singles(state);
  for (auto _ : state) {
    for (float f : values) {
      trelkova::Text text = formatNumber(f);
      benchmark::DoNotOptimize(text);
    }
  }
  labelled(state);
}
BENCHMARK(formatNumberOfSingles)->Arg(0)->Arg(1);

void snprintfOfSingles(benchmark::State& state) {
  const auto& values = singles(state);
  char buffer[32];
  for (auto _ : state) {
    for (float f : values) {
      benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(f)));
      benchmark::DoNotOptimize(buffer);
    }
  }
  labelled(state);
}
BENCHMARK(snprintfOfSingles)->Arg(0)->Arg(1);

void toCharsShortestOfSingles(benchmark::State& state) {
  const auto& values = singles(state);
  char buffer[32];
  for (auto _ : state) {
    for (float f : values) {
      benchmark::DoNotOptimize(std::to_chars(buffer, buffer + sizeof buffer, f));
      benchmark::DoNotOptimize(buffer);
    }
  }
  labelled(state);
}
BENCHMARK(toCharsShortestOfSingles)->Arg(0)->Arg(1);

void toCharsSevenDigitsOfSingles(benchmark::State& state) {
  const auto& values = singles(state);
  char buffer[32];
  for (auto _ : state) {
    for (float f : values) {
      benchmark::DoNotOptimize(std::to_chars(buffer, buffer + sizeof buffer, f, std::chars_format::general, 7));
      benchmark::DoNotOptimize(buffer);
    }
  }
  labelled(state);
}
BENCHMARK(toCharsSevenDigitsOfSingles)->Arg(0)->Arg(1);

// Texts to read: the console texts of the singles (the blank of the sign
// position dropped), or the selections the main menu reads.
const std::vector<std::string>& texts(const benchmark::State& state) {
  static const std::vector<std::string> formatted = [] {
    std::vector<std::string> t;
    for (float f : anySingles()) {
      std::string s = formatNumber(f);
      t.push_back(s[0] == ' ' ? s.substr(1) : s);
    }
    return t;
  }();
  static const std::vector<std::string> selections = [] {
    std::vector<std::string> t;
    const char* const typed[] = {"1", "2", "3", "12", "0", "2.5", "7"};
    for (std::size_t i = 0; i < kValueCount; ++i) t.push_back(typed[i % 7]);
    return t;
  }();
  return state.range(0) == 0 ? formatted : selections;
}

void labelledTexts(benchmark::State& state) {
  state.SetLabel(state.range(0) == 0 ? "texts of any singles" : "menu selections");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kValueCount));
}

void parseNumberOfTexts(benchmark::State& state) {
  const auto& t = texts(state);
  for (auto _ : state) {
    for (const auto& s : t) benchmark::DoNotOptimize(parseNumber(s));
  }
  labelledTexts(state);
}
BENCHMARK(parseNumberOfTexts)->Arg(0)->Arg(1);

void strtodOfTexts(benchmark::State& state) {
  const auto& t = texts(state);
  for (auto _ : state) {
    for (const auto& s : t) benchmark::DoNotOptimize(std::strtod(s.c_str(), nullptr));
  }
  labelledTexts(state);
}
BENCHMARK(strtodOfTexts)->Arg(0)->Arg(1);

}  // namespace
