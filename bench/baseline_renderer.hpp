#pragma once
// The renderer replaced by the one-pass rewrite, for the benchmark's
// before-and-after figures only.
#include <string>

#include "terminal/terminal_renderer.hpp"

namespace trelkova::baseline {

void encodeFrame(TerminalPicture& picture, const CellGrid& cells, int row, int column, CursorShape cursor,
                 const TerminalView& view, std::string& out);

}  // namespace trelkova::baseline
