// formatNumber on arbitrary bit patterns: the sign position and at most 13
// characters; a finite single gives at most 7 significant digits that parse
// back (with parseNumber) to within half a unit of the 7th digit; the special
// values give their stored texts. A 16-bit integer gives its plain digits.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "console/number_format.hpp"
#include "console/number_parse.hpp"
#include "fuzz_support.hpp"

namespace {

using trelkova::Text;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

void checkInteger(std::int16_t value) {
  const std::int32_t magnitude = value < 0 ? -std::int32_t{value} : value;
  const Text expected = (value < 0 ? "-" : " ") + std::to_string(magnitude);
  FUZZ_CHECK(trelkova::formatNumber(value) == expected);
}

void checkSpecial(std::uint32_t bits, const Text& rest) {
  const float value = std::bit_cast<float>(bits);
  if (std::isinf(value)) {
    FUZZ_CHECK(rest == "1.#INF");
  } else if (bits == 0xFFC00000u) {  // FFF8 and zeros in double form
    FUZZ_CHECK(rest == "1.#IND");
  } else if (bits & 0x00400000u) {
    FUZZ_CHECK(rest == "1.#QNAN");
  } else {
    FUZZ_CHECK(rest == "1.#SNAN" || rest == "1.#QNAN");
  }
}

// The digits of a finite single: [digits][.digits][E(+|-)dd], no zero before
// the point, no trailing zero after it, 1 to 7 significant digits.
void checkShape(const Text& rest, float value) {
  const std::size_t exponentAt = rest.find('E');
  const Text mantissa = rest.substr(0, exponentAt);
  if (exponentAt != Text::npos) {
    const Text exponent = rest.substr(exponentAt + 1);
    FUZZ_CHECK(exponent.size() == 3);
    FUZZ_CHECK(exponent[0] == '+' || exponent[0] == '-');
    FUZZ_CHECK(isDigit(exponent[1]) && isDigit(exponent[2]));
  }
  FUZZ_CHECK(!mantissa.empty());
  int digits = 0, significant = 0, points = 0;
  for (char c : mantissa) {
    if (c == '.') {
      ++points;
      continue;
    }
    FUZZ_CHECK(isDigit(c));
    ++digits;
    if (significant > 0 || c != '0') ++significant;
  }
  FUZZ_CHECK(points <= 1);
  FUZZ_CHECK(digits >= 1);
  if (value == 0) {
    FUZZ_CHECK(mantissa == "0");
    return;
  }
  FUZZ_CHECK(significant >= 1 && significant <= 7);
  FUZZ_CHECK(mantissa[0] != '0');
  if (points == 1) FUZZ_CHECK(mantissa.back() != '0' && mantissa.back() != '.');
}

void checkSingle(std::uint32_t bits) {
  const float value = std::bit_cast<float>(bits);
  const Text text = trelkova::formatNumber(value);
  FUZZ_CHECK(text.size() >= 2 && text.size() <= 13);
  const bool negative = std::signbit(value) && value != 0;
  FUZZ_CHECK(text[0] == (negative ? '-' : ' '));
  const Text rest = text.substr(1);
  if (!std::isfinite(value)) {
    checkSpecial(bits, rest);
    return;
  }
  checkShape(rest, value);

  const double exact = value;
  const double back = trelkova::parseNumber(text);
  FUZZ_CHECK(std::signbit(back) == negative || back == 0);
  // Half a unit of the 7th significant digit (of the larger of the two, near a
  // power of ten), and the few units of a double that the text's own value
  // and the subtraction may lose.
  const double larger = std::fmax(std::fabs(exact), std::fabs(back));
  if (larger == 0) return;
  const double unit = std::pow(10.0, std::floor(std::log10(larger)) - 6);
  const double slack = 8 * std::numeric_limits<double>::epsilon() * larger;
  FUZZ_CHECK(std::fabs(back - exact) <= 0.5 * unit + slack);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  trelkova::fuzzing::ByteReader input(data, size);
  const std::uint32_t bits = input.u32();
  checkSingle(bits);
  checkInteger(static_cast<std::int16_t>(bits & 0xFFFF));
  return 0;
}
