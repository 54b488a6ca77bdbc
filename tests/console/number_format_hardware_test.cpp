// The digit steps of the single format against the same steps done on the
// x87 80-bit hardware, bit for bit, over random bit patterns and every float
// of several whole binades.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "console/extended_float.hpp"
#include "console/number_format.hpp"

namespace trelkova {
namespace {

// A bit pattern per index, well spread (a 64-bit finalising mix).
std::uint32_t patternOf(std::uint64_t i, std::uint64_t seed) {
  std::uint64_t z = i * 0x9E3779B97F4A7C15 + seed;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
  return static_cast<std::uint32_t>(z ^ (z >> 31));
}

float floatOf(std::uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// Runs check over [0, count) split across threads; the first few failures
// are kept (gtest assertions stay on the main thread).
struct Failures {
  long count = 0;
  std::vector<std::string> first;
};

Failures runInParallel(std::uint64_t count, const std::function<bool(std::uint64_t, std::string&)>& check) {
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<Failures> parts(threads);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      std::string why;
      for (std::uint64_t i = t; i < count; i += threads) {
        if (!check(i, why) && parts[t].count++ < 3) parts[t].first.push_back(why);
      }
    });
  }
  for (auto& w : workers) w.join();
  Failures all;
  for (auto& p : parts) {
    all.count += p.count;
    all.first.insert(all.first.end(), p.first.begin(), p.first.end());
  }
  return all;
}

#if defined(__x86_64__)

struct HardwareValue {
  std::uint64_t significand;
  int exponent;
};

HardwareValue partsOf(long double x) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &x, sizeof x);
  HardwareValue v;
  std::uint16_t top;
  std::memcpy(&v.significand, bytes, 8);
  std::memcpy(&top, bytes + 8, 2);
  v.exponent = top & 0x7FFF;
  return v;
}

// The same algorithm on the hardware format, with powers of ten from the C
// library's correctly rounded decimal reading.
class HardwareFormat {
 public:
  HardwareFormat() {
    for (int place = 0, step = 1; place < 3; ++place, step *= 8) {
      for (int digit = 1; digit <= 7; ++digit) {
        char text[16];
        std::snprintf(text, sizeof text, "1e%d", digit * step);
        positive_[place][digit - 1] = std::strtold(text, nullptr);
        std::snprintf(text, sizeof text, "1e-%d", digit * step);
        negative_[place][digit - 1] = std::strtold(text, nullptr);
      }
    }
    tenth_ = std::strtold("0.1", nullptr);
    threshold_ = 1.0L - 922.0L / 18446744073709551616.0L;
  }

  // y and k of a positive finite single.
  std::pair<long double, int> scale(float f) const {
    const long double x = static_cast<double>(f);
    const HardwareValue parts = partsOf(x);
    const std::int32_t q = 19728 * parts.exponent + 77 * (parts.exponent / 256) +
                           154 * static_cast<std::int32_t>(parts.significand >> 56) - 323162868;
    int k = q >> 16;
    long double y = x;
    const bool down = k > 0;
    for (int rest = std::abs(k), place = 0; rest != 0; rest >>= 3, ++place) {
      if ((rest & 7) != 0) {
        volatile long double product = y * (down ? negative_ : positive_)[place][(rest & 7) - 1];
        y = product;
      }
    }
    if (y >= threshold_) {
      ++k;
      volatile long double product = y * tenth_;
      y = product;
    }
    return {y, k};
  }

  // The whole text of a finite non-zero single.
  std::string text(float f) const {
    const bool negative = std::signbit(f);
    const auto [y, k0] = scale(std::fabs(f));
    int k = k0;
    const HardwareValue parts = partsOf(y);
    UInt128 fraction = (static_cast<UInt128>(parts.significand) << (parts.exponent - 16383 + 9)) + (UInt128{922} << 8);
    std::uint64_t sixteen = 0;
    for (int i = 0; i < 16; ++i) {
      fraction *= 10;
      sixteen = sixteen * 10 + static_cast<std::uint64_t>(fraction >> 72);
      fraction &= (UInt128{1} << 72) - 1;
    }
    // Seven digits rounded half up on the eighth.
    const std::uint64_t eight = sixteen / 100000000;
    std::uint64_t seven = eight / 10 + (eight % 10 >= 5 ? 1 : 0);
    if (seven == 10000000) {
      seven = 1000000;
      ++k;
    }
    std::string digits = std::to_string(seven);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int n = static_cast<int>(digits.size());
    const int e = k - n;
    std::string out(1, negative ? '-' : ' ');
    if (std::abs(e) <= 7 && k <= 7) {
      if (e >= 0) {
        out += digits + std::string(static_cast<std::size_t>(e), '0');
      } else if (k > 0) {
        out += digits.substr(0, static_cast<std::size_t>(k)) + "." + digits.substr(static_cast<std::size_t>(k));
      } else {
        out += "." + std::string(static_cast<std::size_t>(-k), '0') + digits;
      }
    } else {
      char exponent[8];
      std::snprintf(exponent, sizeof exponent, "E%+03d", k - 1);
      out += digits.substr(0, 1) + (n > 1 ? "." + digits.substr(1) : "") + exponent;
    }
    return out;
  }

 private:
  long double positive_[3][7];
  long double negative_[3][7];
  long double tenth_;
  long double threshold_;
};

bool matchesHardware(const HardwareFormat& hardware, std::uint32_t bits, std::string& why) {
  const float f = floatOf(bits);
  const Text text = formatNumber(f);
  if (text.size() > 13 || text.size() < 2) {
    why = "length of " + text;
    return false;
  }
  const std::uint32_t magnitude = bits & 0x7FFFFFFF;
  if (magnitude == 0 || (magnitude >> 23) == 0xFF) return true;
  const ScaledSingle soft = scaleSingle(floatOf(magnitude));
  const auto [y, k] = hardware.scale(floatOf(magnitude));
  const HardwareValue hard = partsOf(y);
  const std::string expected = hardware.text(f);
  if (soft.k != k || soft.y.significand != hard.significand || soft.y.exponent != hard.exponent || soft.y.negative ||
      text != expected) {
    char line[160];
    std::snprintf(line, sizeof line, "%08X: k %d/%d y %016llX e%d / %016llX e%d text [%s] / [%s]", bits, soft.k, k,
                  static_cast<unsigned long long>(soft.y.significand), soft.y.exponent,
                  static_cast<unsigned long long>(hard.significand), hard.exponent, text.c_str(), expected.c_str());
    why = line;
    return false;
  }
  return true;
}

void expectNoFailures(const Failures& failures) {
  EXPECT_EQ(failures.count, 0);
  for (const auto& why : failures.first) ADD_FAILURE() << why;
}

TEST(SingleFormatHardware, RandomBitPatternsMatchTheX87Steps) {
  const HardwareFormat hardware;
  expectNoFailures(runInParallel(
      6'000'000, [&](std::uint64_t i, std::string& why) { return matchesHardware(hardware, patternOf(i, 1), why); }));
}

TEST(SingleFormatHardware, EveryFloatOfWholeBinadesMatchesTheX87Steps) {
  const HardwareFormat hardware;
  // the subnormals, [2^-27, 2^-26), [1, 2) and the top binade up to the largest single
  for (const std::uint32_t field : {0u, 100u, 127u, 254u}) {
    expectNoFailures(runInParallel(std::uint64_t{1} << 23, [&](std::uint64_t i, std::string& why) {
      return matchesHardware(hardware, (field << 23) | static_cast<std::uint32_t>(i), why);
    }));
  }
}

#else

TEST(SingleFormatHardware, RandomBitPatternsMatchTheX87Steps) { GTEST_SKIP() << "x86-64 only"; }
TEST(SingleFormatHardware, EveryFloatOfWholeBinadesMatchesTheX87Steps) { GTEST_SKIP() << "x86-64 only"; }

#endif

// Any bit pattern has a text of 2 to 13 characters.
TEST(SingleFormat, AnyBitPatternHasAShortText) {
  expectNoFailures(runInParallel(4'000'000, [](std::uint64_t i, std::string& why) {
    const std::uint32_t bits = patternOf(i, 2);
    const Text text = formatNumber(floatOf(bits));
    if (text.size() >= 2 && text.size() <= 13) return true;
    char line[64];
    std::snprintf(line, sizeof line, "%08X gives [%s]", bits, text.c_str());
    why = line;
    return false;
  }));
}

}  // namespace
}  // namespace trelkova
