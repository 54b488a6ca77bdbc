#include "host/stdout_sink.hpp"

#include "host/terminal_output.hpp"

namespace trelkova {

namespace {
// Enough for every screen's text many times over; more is written out early.
constexpr std::size_t kFlushThreshold = 64 * 1024;
}  // namespace

StdoutSink::StdoutSink(int fd) : fd_(fd) {}

StdoutSink::~StdoutSink() { flush(); }

void StdoutSink::write(std::string_view bytes) {
  if (broken_) return;
  buffer_.append(bytes);
  if (buffer_.size() >= kFlushThreshold) flush();
}

void StdoutSink::flush() {
  if (!broken_ && !buffer_.empty() && !writeAllBytes(fd_, buffer_)) broken_ = true;
  buffer_.clear();
}

}  // namespace trelkova
