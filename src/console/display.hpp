#pragma once
#include "console/screen_cells.hpp"

namespace trelkova {

// The device that shows the text screen: a terminal, or nothing when there is
// no controlling terminal. The text screen calls it only at the moments the
// user could notice: before a key wait, before the bell, at the end of the run.
struct Display {
  virtual ~Display() = default;
  // Make the device show these cells, with the cursor on (row, column) in the
  // given shape. column 81 (a pending wrap) is shown on column 80.
  virtual void present(const CellGrid& cells, int row, int column, CursorShape cursor) = 0;
  // Sound the bell once; called after present.
  virtual void bell() = 0;
};

}  // namespace trelkova
