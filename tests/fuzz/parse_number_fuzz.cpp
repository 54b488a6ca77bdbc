// parseNumber on arbitrary bytes: it reads only inside the text (the bytes
// arrive in a block of exactly their size), fails only with error 6 or 13,
// gives a finite value and never a negative zero; a plain decimal of at most
// 19 digits lands within one unit of the correctly rounded value, and a plain
// &H or &O form gives its exact value.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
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

// The whole text is &H with 1 to 8 hexadecimal digits, or & or &O with 1 to
// 10 octal digits: then its value (a signed 16-bit one up to FFFF, else a
// signed 32-bit one), else nothing.
std::optional<double> plainAmpersandForm(TextView s) {
  if (s.size() < 2 || s[0] != '&') return std::nullopt;
  std::size_t i = 1;
  unsigned base = 8, maxDigits = 10;
  if (s[i] == 'H' || s[i] == 'h') {
    base = 16;
    maxDigits = 8;
    ++i;
  } else if (s[i] == 'O' || s[i] == 'o') {
    ++i;
  }
  const std::size_t digits = s.size() - i;
  if (digits == 0 || digits > maxDigits) return std::nullopt;
  std::uint32_t value = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    unsigned digit = 16;
    if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
    if (digit >= base) return std::nullopt;
    value = value * base + digit;
  }
  if (value <= 0xFFFF) return static_cast<double>(static_cast<std::int16_t>(value));
  return static_cast<double>(static_cast<std::int32_t>(value));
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

  if (const auto expected = plainAmpersandForm(text)) FUZZ_CHECK(value == *expected);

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
