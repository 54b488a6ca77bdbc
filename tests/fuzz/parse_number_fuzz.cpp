// parseNumber on arbitrary bytes: it reads only inside the text (the bytes
// arrive in a block of exactly their size), fails only with error 6 or 13,
// gives a finite value and never a negative zero, and a plain decimal of at
// most 19 digits lands within one unit of the correctly rounded value.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "console/number_parse.hpp"
#include "fuzz_support.hpp"
#include "runtime/runtime_error.hpp"

namespace {

using trelkova::TextView;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The whole text is sign, digits with at most one point, and an exponent with
// E or D: then the text, in the form strtod reads, else "".
std::string plainDecimal(TextView s) {
  if (s.empty() || s.size() > 255) return "";
  std::size_t i = 0;
  std::string text;
  if (s[i] == '+' || s[i] == '-') text += s[i++];
  int significant = 0;
  int digits = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (isDigit(s[i])) {
      ++digits;
      if (significant > 0 || s[i] != '0') ++significant;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
    text += s[i];
  }
  if (digits == 0 || significant > 19) return "";
  if (i == s.size()) return text;
  if (s[i] != 'e' && s[i] != 'E' && s[i] != 'd' && s[i] != 'D') return "";
  text += 'E';
  ++i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) text += s[i++];
  const std::size_t exponentStart = i;
  for (; i < s.size() && isDigit(s[i]); ++i) text += s[i];
  if (i != s.size() || i - exponentStart > 3) return "";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TextView text(reinterpret_cast<const char*>(data), size);
  double value = 0;
  try {
    value = trelkova::parseNumber(text);
  } catch (const trelkova::RuntimeFailure& failure) {
    FUZZ_CHECK(failure.errorNumber == trelkova::errOverflow || failure.errorNumber == trelkova::errTypeMismatch);
    return 0;
  }
  FUZZ_CHECK(std::isfinite(value));
  FUZZ_CHECK(value != 0 || !std::signbit(value));
  FUZZ_CHECK(trelkova::parseNumber(text) == value);

  const std::string decimal = plainDecimal(text);
  if (!decimal.empty()) {
    const double expected = std::strtod(decimal.c_str(), nullptr);
    if (std::isfinite(expected)) {
      const double unit = expected == 0 ? std::numeric_limits<double>::denorm_min()
                                        : std::fabs(std::nextafter(expected, 0.0) - expected);
      FUZZ_CHECK(std::fabs(value - expected) <= unit);
    }
  }
  return 0;
}
