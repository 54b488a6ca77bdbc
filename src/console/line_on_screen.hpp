#pragma once
// Where the edited line stands on the screen, and its drawing: what the line
// editor changed is written through the character writer, and the cursor is
// put on the editing position's cell.
#include <cstdint>
#include <optional>
#include <vector>

#include "console/line_editor.hpp"
#include "console/text.hpp"
#include "console/text_screen.hpp"

namespace trelkova {

// The line takes consecutive cells from the cell where input began,
// continuing at column 1 of whatever row the writer moves to after column 80.
// A line end on row 24 or 25 scrolls rows 1-24, so the row of each stretch of
// 80 cells is learnt as it is written and moved up with every scroll; a line
// begun on row 25 goes on at row 24.
class LineOnScreen {
 public:
  explicit LineOnScreen(TextScreen& screen);

  // Draws what changed and puts the cursor on the editing position's cell.
  void show(const LineEditor& editor, std::optional<LineChange> change);

 private:
  int segmentOf(int position) const;
  int columnOf(int position) const;
  void writeWithWriter(std::uint8_t code);
  void writeAt(std::uint8_t code, int position);
  void placeAt(int position);
  void rewrite(const Text& line, int from, int oldLength);
  void moveToPosition(const Text& line, int position);

  TextScreen& screen_;
  int startColumn_ = 1;
  std::vector<int> rows_;  // the row of each stretch of the line, first from startColumn_
};

}  // namespace trelkova
