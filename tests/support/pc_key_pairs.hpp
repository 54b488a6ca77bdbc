#pragma once
// Every (character, scan) pair some key of the PC keyboard sends, as far as a
// terminal can reach it: what the key decoder may ever give.
#include <set>
#include <utility>
#include <vector>

namespace trelkova::testing {

inline std::set<std::pair<int, int>> makePcKeyPairs() {
  std::set<std::pair<int, int>> pairs = {{8, 14}, {9, 15}, {13, 28}, {27, 1}};
  const char* const letterRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  const int rowStart[] = {16, 30, 44};
  for (int r = 0; r < 3; ++r)
    for (int i = 0; letterRows[r][i]; ++i) {
      const int control = letterRows[r][i] - 'A' + 1;
      if (control != 8 && control != 9 && control != 13) pairs.insert({control, rowStart[r] + i});
    }
  pairs.insert({{28, 43}, {29, 27}, {30, 7}, {31, 12}});
  for (int c = 32; c < 127; ++c) pairs.insert({c, 0});
  for (int c = 128; c < 256; ++c) pairs.insert({c, 0});
  // clang-format off
  std::vector<int> extended = {14, 15, 26, 27, 28, 39, 40, 41, 43, 51, 52, 53,
                               71, 72, 73, 75, 77, 79, 80, 81, 82, 83,
                               145, 146, 147, 151, 152, 153, 155, 157, 159, 160, 161, 162, 163};
  // clang-format on
  for (int s = 16; s <= 25; ++s) extended.push_back(s);    // Alt-Q..Alt-P
  for (int s = 30; s <= 38; ++s) extended.push_back(s);    // Alt-A..Alt-L
  for (int s = 44; s <= 50; ++s) extended.push_back(s);    // Alt-Z..Alt-M
  for (int s = 59; s <= 68; ++s) extended.push_back(s);    // F1-F10
  for (int s = 84; s <= 113; ++s) extended.push_back(s);   // Shift, Ctrl, Alt F1-F10
  for (int s = 115; s <= 119; ++s) extended.push_back(s);  // Ctrl cursor block
  for (int s = 120; s <= 131; ++s) extended.push_back(s);  // Alt top row
  for (int s = 132; s <= 141; ++s) extended.push_back(s);  // Ctrl-PgUp, F11, F12 forms, Ctrl-Up
  for (int s : extended) pairs.insert({0, s});
  return pairs;
}

inline const std::set<std::pair<int, int>>& pcKeyPairs() {
  static const auto pairs = makePcKeyPairs();
  return pairs;
}

}  // namespace trelkova::testing
