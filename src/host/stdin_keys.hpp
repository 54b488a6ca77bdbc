#pragma once
// Keys from a redirected standard input: each byte is a character code,
// KeyPress{byte, 0}, with no decoding.
#include <cstddef>
#include <functional>
#include <string>

#include "console/key_source.hpp"

namespace trelkova {

class StdinKeys final : public KeySource {
 public:
  // onTerminalEvents as for the terminal's keys: the screen may still be on a
  // terminal that is resized while the input is read.
  StdinKeys(int fd, std::function<void()> onTerminalEvents);

  bool isConsole() const override { return false; }
  // True while bytes are buffered or more can be read at once; false at the end.
  bool keyWaiting() override;
  // Empty at the end of the input.
  std::optional<KeyPress> waitKey() override;
  // The bytes of a redirected input are not a type-ahead queue: nothing is
  // dropped, so that what a script feeds never depends on timing.
  void discardWaiting() override {}

 private:
  // One read into the buffer; false at the end of the input.
  bool readMore();

  int fd_;
  std::function<void()> onTerminalEvents_;
  std::string buffer_;
  std::size_t next_ = 0;
  bool ended_ = false;
};

}  // namespace trelkova
