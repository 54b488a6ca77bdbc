#pragma once
// Standard output as a byte stream when it is not the console.
#include <string>
#include <string_view>

#include "console/byte_sink.hpp"

namespace trelkova {

class StdoutSink final : public ByteSink {
 public:
  explicit StdoutSink(int fd);
  ~StdoutSink() override;

  void write(std::string_view bytes) override;
  // Output to a closed pipe (or any output that fails) is dropped, silently.
  void flush() override;

 private:
  int fd_;
  std::string buffer_;
  bool broken_ = false;
};

}  // namespace trelkova
