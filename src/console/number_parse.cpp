#include "console/number_parse.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "console/extended_float.hpp"
#include "console/powers_of_ten.hpp"
#include "runtime/runtime_error.hpp"

namespace trelkova {

namespace {

// Nothing beyond this many characters from the first non-blank is looked at.
constexpr std::size_t kScanLimit = 255;
constexpr int kMantissaDigitLimit = 19;
constexpr int kLowestExponent = -346;
constexpr int kHighestExponent = 314;
// Written exponents stop growing here, far beyond the clamp.
constexpr int kExponentCeiling = 100000;

bool isLeadingBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isInnerBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int radixDigit(char c, int radixBits) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  else if (radixBits == 4 && c >= 'A' && c <= 'F') value = c - 'A' + 10;
  else if (radixBits == 4 && c >= 'a' && c <= 'f') value = c - 'a' + 10;
  return value < (1 << radixBits) ? value : -1;
}

bool fitsSigned(std::uint64_t magnitude, bool negative, std::uint64_t limit) {
  return negative ? magnitude <= limit : magnitude < limit;
}

// The type mark directly after the number, for a whole number read without
// point and exponent (or an ampersand form) of this value.
void checkWholeNumberMark(char mark, std::int64_t value) {
  if (mark == '%' && (value < -32768 || value > 32767)) raiseRuntimeError(errTypeMismatch);
  if (mark == '&' && (value < INT32_MIN || value > INT32_MAX)) raiseRuntimeError(errTypeMismatch);
}

// After "&": H or O (consumed) or octal digits at once; a sign; digits of a
// 32-bit value, read as signed 16 bits up to FFFF.
double parseAmpersandForm(TextView s, std::size_t i, std::size_t end) {
  int radixBits = 3;
  if (i < end && (s[i] == 'H' || s[i] == 'h')) {
    radixBits = 4;
    ++i;
  } else if (i < end && (s[i] == 'O' || s[i] == 'o')) {
    ++i;
  }
  bool negative = false;
  if (i < end && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::uint64_t digits = 0;
  bool anyDigit = false;
  for (int d; i < end && (d = radixDigit(s[i], radixBits)) >= 0; ++i) {
    digits = (digits << radixBits) | static_cast<std::uint64_t>(d);
    // More digits than 32 bits hold: the value does not exist.
    if (digits > 0xFFFFFFFF) raiseRuntimeError(errOverflow);
    anyDigit = true;
  }
  if (!anyDigit) return 0;
  const std::int64_t read = digits <= 0xFFFF ? std::int64_t{static_cast<std::int16_t>(digits)}
                                             : std::int64_t{static_cast<std::int32_t>(digits)};
  const std::int64_t value = negative ? -read : read;
  if (i < end) {
    const char mark = s[i];
    if (mark == '%' || mark == '&') checkWholeNumberMark(mark, value);
  }
  return static_cast<double>(value);
}

double parseDecimalForm(TextView s, std::size_t i, std::size_t end) {
  std::size_t after = i;  // just past the last character of the number
  auto peek = [&]() -> int {
    while (i < end && isInnerBlank(s[i])) ++i;
    return i < end ? static_cast<unsigned char>(s[i]) : -1;
  };
  auto consume = [&]() { after = ++i; };

  bool negative = false;
  if (int c = peek(); c == '+' || c == '-') {
    negative = c == '-';
    consume();
  }

  std::uint64_t mantissa = 0;
  int mantissaDigits = 0;  // significant digits kept
  int shift = 0;           // the power of ten the point and dropped digits give
  bool anyDigit = false, sawPoint = false, droppedDigit = false;
  int digitsAfterPoint = 0;
  for (int c = peek(); c >= 0; c = peek()) {
    if (isDigit(static_cast<char>(c))) {
      const int d = c - '0';
      anyDigit = true;
      if (sawPoint) ++digitsAfterPoint;
      if (mantissaDigits == 0 && d == 0) {
        if (sawPoint) --shift;
      } else if (mantissaDigits < kMantissaDigitLimit) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(d);
        ++mantissaDigits;
        if (sawPoint) --shift;
      } else {
        droppedDigit = true;
        if (!sawPoint) ++shift;
      }
    } else if (c == '.' && !sawPoint) {
      sawPoint = true;
    } else {
      break;
    }
    consume();
  }

  bool sawExponent = false;
  int written = 0;
  if (int c = peek(); c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    sawExponent = true;
    consume();
    bool exponentNegative = false;
    if (c = peek(); c == '+' || c == '-') {
      exponentNegative = c == '-';
      consume();
    }
    for (c = peek(); c >= 0 && isDigit(static_cast<char>(c)); c = peek()) {
      written = written * 10 + (c - '0');
      if (written > kExponentCeiling) written = kExponentCeiling;
      consume();
    }
    if (exponentNegative) written = -written;
  }
  if (!anyDigit) return 0;

  int exponent = written + shift;
  if (exponent < kLowestExponent) exponent = kLowestExponent;
  if (exponent > kHighestExponent) exponent = kHighestExponent;
  double value = 0;
  if (mantissa != 0) {
    value = extendedToDouble(scaleByPowerOfTen(extendedFromInteger(mantissa), exponent));
    if (std::isinf(value)) raiseRuntimeError(errOverflow);
    if (negative) value = -value;
  }
  if (value == 0) value = 0;  // no negative zero

  if (after < end) {
    const char mark = s[after];
    if (mark == '%' || mark == '&') {
      // A whole number written without point and exponent; a dropped digit
      // makes it at least 10^19.
      if (sawPoint || sawExponent || droppedDigit) raiseRuntimeError(errTypeMismatch);
      const std::uint64_t limit = mark == '%' ? 32768 : 2147483648;
      if (!fitsSigned(mantissa, negative, limit)) raiseRuntimeError(errTypeMismatch);
    } else if (mark == '@') {
      // Value times 10000 as a 64-bit integer: at most 19 significant digits
      // and four after the point, so a dropped digit never fits.
      if (sawExponent || digitsAfterPoint > 4 || droppedDigit) raiseRuntimeError(errTypeMismatch);
      UInt128 scaled = mantissa;
      for (int p = digitsAfterPoint; p < 4; ++p) scaled *= 10;
      const UInt128 limit = UInt128{1} << 63;
      if (negative ? scaled > limit : scaled >= limit) raiseRuntimeError(errTypeMismatch);
    }
  }
  return value;
}

}  // namespace

double parseNumber(TextView s) {
  std::size_t i = 0;
  while (i < s.size() && isLeadingBlank(s[i])) ++i;
  const std::size_t end = s.size() - i > kScanLimit ? i + kScanLimit : s.size();
  if (i < end && s[i] == '&') return parseAmpersandForm(s, i + 1, end);
  return parseDecimalForm(s, i, end);
}

}  // namespace trelkova
