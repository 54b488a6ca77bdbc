#pragma once
#include <string_view>

namespace trelkova {

// Standard output as a byte stream, used when it is not the console.
struct ByteSink {
  virtual ~ByteSink() = default;
  virtual void write(std::string_view bytes) = 0;
  virtual void flush() = 0;
};

}  // namespace trelkova
