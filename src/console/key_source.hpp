#pragma once
#include <optional>

#include "console/key_press.hpp"

namespace trelkova {

// Where keys come from: the keyboard (a terminal in raw mode) or, when standard
// input is redirected, its bytes as character codes (KeyPress{byte, 0}).
struct KeySource {
  virtual ~KeySource() = default;
  // True for the keyboard; false for the bytes of a redirected standard input,
  // where a zero byte is a character and not Ctrl-Break.
  virtual bool isConsole() const = 0;
  // Whether a key can be taken at once. Never blocks.
  virtual bool keyWaiting() = 0;
  // The next key, waiting for it. Empty only at the end of redirected input.
  virtual std::optional<KeyPress> waitKey() = 0;
  // Empty the type-ahead queue.
  virtual void discardWaiting() = 0;
};

}  // namespace trelkova
