#pragma once
// The two facts about a terminal that several modules need: its size in
// cells, and whether it takes UTF-8.
#include <cstdint>

#include "console/screen_cells.hpp"

namespace trelkova {

// The terminal's size in cells; the 80 x 25 screen takes its top-left corner
// and whatever lies outside what fits is not drawn.
struct TerminalSize {
  int rows = kScreenRows;
  int columns = kScreenColumns;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// How code page 437 glyphs are drawn: as UTF-8, or as ASCII stand-ins where
// the terminal's locale is not UTF-8.
enum class GlyphSet : std::uint8_t { utf8, ascii };

}  // namespace trelkova
