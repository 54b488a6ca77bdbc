#pragma once
#include <cstdint>

namespace trelkova {

// One key as the PC keyboard delivers it: a character code, or 0 with the scan
// code of an extended key. Ctrl-Break is (0, 0).
struct KeyPress {
  std::uint8_t character = 0;
  std::uint8_t scan = 0;
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

}  // namespace trelkova
