#include "console/number_format.hpp"

#include <cstring>
#include <string_view>

#include "console/powers_of_ten.hpp"

namespace trelkova {

namespace {

constexpr int kSignificantDigits = 7;
constexpr UInt128 kFractionMask = (UInt128{1} << 72) - 1;
// Added to the 72-bit fraction so that the truncated digits of a value just
// below a decimal boundary (from the rounded scaling) come out on it.
constexpr UInt128 kRoundingBias = UInt128{922} << 8;

// The decimal exponent estimate: log10 x + 1 in 16.16 fixed point, from the
// biased binary exponent and the top 8 bits t (128..255) of the significand.
// Taken down to a whole number it is k of x = 0.d1d2... * 10^k or one less,
// for every positive single; the one correction by a tenth mends the latter.
// 65536 log10 2 = 19728.30 per binary exponent: 19728 and 77/256 of it.
constexpr std::int32_t kLog10Of2Whole = 19728;
constexpr std::int32_t kLog10Of2In256ths = 77;
// log10 of the significand t/128 in [1, 2) by its chord: 65536 log10(2) / 128
// = 154.1 per step of t.
constexpr std::int32_t kChordStep = 154;
// Takes off the exponent bias and the chord's start at t = 128, adds the 1
// (65536), and 17 lower still keeps the estimate a little further from k + 1.
// clang-format off
constexpr std::int32_t kEstimateOffset = kLog10Of2Whole * ExtendedFloat::kExponentBias +
                                        kLog10Of2In256ths * (ExtendedFloat::kExponentBias >> 8) +
                                        kChordStep * 128 - 65536 + 17;
// clang-format on
static_assert(kEstimateOffset == 323162868);

// Sign position, 7 digits, point, "E", exponent sign, two exponent digits.
constexpr int kLongestText = 13;
struct TextBuffer {
  char chars[kLongestText + 3];  // room for a hundreds digit of the exponent
  int length = 0;
  void put(char c) { chars[length++] = c; }
  Text text() const { return Text(chars, static_cast<std::size_t>(length)); }
};

// digits (characters) with x = 0.d1...dn * 10^k, already rounded, laid out in
// fixed notation when at most 7 digits stand before and after the point.
Text layOut(bool negative, const char* digits, int n, int k) {
  TextBuffer out;
  out.put(negative ? '-' : ' ');
  const int e = k - n;
  if ((e >= -7 && e <= 7) && k <= 7) {
    if (k <= 0) {
      out.put('.');
      for (int i = 0; i < -k; ++i) out.put('0');
      for (int i = 0; i < n; ++i) out.put(digits[i]);
    } else if (k < n) {
      for (int i = 0; i < k; ++i) out.put(digits[i]);
      out.put('.');
      for (int i = k; i < n; ++i) out.put(digits[i]);
    } else {
      for (int i = 0; i < n; ++i) out.put(digits[i]);
      for (int i = n; i < k; ++i) out.put('0');
    }
    return out.text();
  }
  out.put(digits[0]);
  if (n > 1) {
    out.put('.');
    for (int i = 1; i < n; ++i) out.put(digits[i]);
  }
  out.put('E');
  int exponent = k - 1;
  out.put(exponent < 0 ? '-' : '+');
  if (exponent < 0) exponent = -exponent;
  if (exponent >= 100) out.put(static_cast<char>('0' + exponent / 100));
  out.put(static_cast<char>('0' + exponent / 10 % 10));
  out.put(static_cast<char>('0' + exponent % 10));
  return out.text();
}

// The stored digit strings of the values without digits.
std::string_view specialDigits(std::uint32_t bits) {
  const std::uint32_t fraction = bits & 0x7FFFFF;
  if (fraction == 0) return "1#INF";
  // The one not-a-number whose double form is FFF8 0000 0000 0000.
  if (bits == 0xFFC00000) return "1#IND";
  // A signalling one keeps its own text rather than being quietened.
  return (fraction & 0x400000) != 0 ? "1#QNAN" : "1#SNAN";
}

}  // namespace

ScaledSingle scaleSingle(float positive) {
  const ExtendedFloat x = extendedFromDouble(static_cast<double>(positive));
  // The decimal exponent estimate, in 16.16 fixed point.
  const std::int32_t biased = x.exponent;
  const std::int32_t top = static_cast<std::int32_t>(x.significand >> 56);
  const std::int32_t q =
      kLog10Of2Whole * biased + kLog10Of2In256ths * (biased >> 8) + kChordStep * top - kEstimateOffset;
  ScaledSingle scaled{scaleByPowerOfTen(x, -(q >> 16)), q >> 16};
  if (!magnitudeLess(scaled.y, kFormatThreshold)) {
    ++scaled.k;
    scaled.y = multiply(scaled.y, kOneTenth);
  }
  return scaled;
}

SingleDigits generateDigits(const ScaledSingle& scaled) {
  // y * 2^72 is exact: y has 64 significant bits and, for every single,
  // lies in [0.1, T), so F + bias stays below 2^72.
  const int shift = scaled.y.exponent - ExtendedFloat::kExponentBias + 9;
  UInt128 fraction = (static_cast<UInt128>(scaled.y.significand) << shift) + kRoundingBias;
  SingleDigits result;
  result.k = scaled.k;
  // Sixteen steps of "times ten, take the whole part", eight at a time: the
  // whole part of F * 10^8 is the next eight digits (F * 10^8 < 2^99).
  for (int block = 0; block < 16; block += 8) {
    fraction *= 100000000;
    auto eight = static_cast<std::uint32_t>(fraction >> 72);
    fraction &= kFractionMask;
    for (int i = block + 7; i >= block; --i) {
      result.digits[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(eight % 10);
      eight /= 10;
    }
  }
  int n = static_cast<int>(result.digits.size());
  while (n > 1 && result.digits[n - 1] == 0) --n;
  result.count = n;
  return result;
}

Text formatNumber(std::int16_t value) {
  TextBuffer out;
  out.put(value < 0 ? '-' : ' ');
  // The magnitude in 32 bits, so -32768 has one.
  std::int32_t magnitude = value < 0 ? -std::int32_t{value} : value;
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (n > 0) out.put(digits[--n]);
  return out.text();
}

Text formatNumber(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 31) != 0;
  const std::uint32_t magnitudeBits = bits & 0x7FFFFFFF;
  if (magnitudeBits == 0) return " 0";
  if ((magnitudeBits >> 23) == 0xFF) {
    const std::string_view stored = specialDigits(bits);
    return layOut(negative, stored.data(), static_cast<int>(stored.size()), 1);
  }

  float magnitude;
  std::memcpy(&magnitude, &magnitudeBits, sizeof magnitude);
  const SingleDigits generated = generateDigits(scaleSingle(magnitude));
  int n = generated.count;
  int k = generated.k;
  char digits[16];
  for (int i = 0; i < n; ++i) digits[i] = static_cast<char>('0' + generated.digits[i]);

  // Seven significant digits, half up; a carry out of the first digit makes
  // the single digit 1 one place higher.
  if (n > kSignificantDigits) {
    const bool roundUp = digits[kSignificantDigits] >= '5';
    n = kSignificantDigits;
    if (roundUp) {
      while (n > 0 && digits[n - 1] == '9') --n;
      if (n == 0) {
        digits[0] = '1';
        n = 1;
        ++k;
      } else {
        ++digits[n - 1];
      }
    }
  }
  while (n > 1 && digits[n - 1] == '0') --n;
  return layOut(negative, digits, n, k);
}

void writeNumber(TextScreen& screen, std::int16_t value, bool endsLine) {
  screen.writeText(formatNumber(value) + " ", endsLine);
}

void writeNumber(TextScreen& screen, float value, bool endsLine) {
  screen.writeText(formatNumber(value) + " ", endsLine);
}

}  // namespace trelkova
