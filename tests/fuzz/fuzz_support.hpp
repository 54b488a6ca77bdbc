#pragma once
// What the fuzz targets share: a check that stops the run loudly, so that
// libFuzzer and the replay driver both see the finding, and a reader that
// takes the fields of a case from the front of the fuzzer's bytes (zeros once
// they run out, so every input is a case).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>

namespace trelkova::fuzzing {

// Set by a target to print the state behind a failed check.
inline std::function<void()> describeFailure;

[[noreturn]] inline void failCheck(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
  if (describeFailure) describeFailure();
  std::fflush(stderr);
  std::abort();
}

class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return used_ >= size_; }
  std::size_t left() const { return empty() ? 0 : size_ - used_; }

  std::uint8_t byte() { return empty() ? 0 : data_[used_++]; }
  std::uint16_t u16() {
    const std::uint16_t low = byte();
    return static_cast<std::uint16_t>(low | byte() << 8);
  }
  std::uint32_t u32() {
    const std::uint32_t low = u16();
    return low | static_cast<std::uint32_t>(u16()) << 16;
  }
  // Up to n bytes, as they are.
  std::string_view take(std::size_t n) {
    if (n > left()) n = left();
    std::string_view bytes(reinterpret_cast<const char*>(data_ + used_), n);
    used_ += n;
    return bytes;
  }
  std::string_view rest() { return take(left()); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t used_ = 0;
};

}  // namespace trelkova::fuzzing

// A broken invariant of the code under test.
#define FUZZ_CHECK(condition) ((condition) ? (void)0 : ::trelkova::fuzzing::failCheck(#condition, __FILE__, __LINE__))
