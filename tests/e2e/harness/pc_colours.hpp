#pragma once
// The PC's sixteen colours as the tests expect a terminal to show them: the
// VGA's values in direct colour, and on a 256-colour terminal the nearest
// entries of the xterm palette. Written out here rather than taken from the
// program, so that the tests check the program's choice.
#include <array>

namespace trelkova::e2e {

struct ColourValue {
  int red = 0;
  int green = 0;
  int blue = 0;
  bool operator==(const ColourValue&) const = default;
};

// PC colours 0-15 (black, blue, green, cyan, red, magenta, brown, light grey,
// then the bright ones).
// clang-format off
inline constexpr std::array<ColourValue, 16> kVgaColours = {{
    {0, 0, 0},      {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
    {170, 0, 0},    {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
    {85, 85, 85},   {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
    {255, 85, 85},  {255, 85, 255}, {255, 255, 85}, {255, 255, 255},
}};
// The xterm palette entries nearest to them (the cube's, and the ramp's greys
// 168 and 88 for 7 and 8).
inline constexpr std::array<int, 16> kPaletteEntries256 = {
    16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
// clang-format on

// The colour of an xterm palette entry 16-255: the 6 x 6 x 6 cube, then the
// grey ramp. (libvterm's own table for these entries differs.)
constexpr ColourValue xtermPaletteColour(int index) {
  constexpr std::array<int, 6> kLevels = {0, 95, 135, 175, 215, 255};
  if (index >= 232) return {8 + 10 * (index - 232), 8 + 10 * (index - 232), 8 + 10 * (index - 232)};
  const int cube = index - 16;
  return {kLevels[cube / 36], kLevels[cube / 6 % 6], kLevels[cube % 6]};
}

// The PC colour a palette entry of 16-255 or a direct colour stands for; -1 for none.
constexpr int pcColourOfPaletteEntry(int index) {
  for (int n = 0; n < 16; ++n) {
    if (kPaletteEntries256[static_cast<std::size_t>(n)] == index) return n;
  }
  return -1;
}
constexpr int pcColourOfValue(ColourValue value) {
  for (int n = 0; n < 16; ++n) {
    if (kVgaColours[static_cast<std::size_t>(n)] == value) return n;
  }
  return -1;
}

}  // namespace trelkova::e2e
