#pragma once
// The extended format of the number conversions, done in software so that
// every host gives the same digits: a 64-bit significand with its leading bit
// explicit, a 15-bit exponent biased by 16383 and a sign. The value of a
// non-zero number is significand * 2^(exponent - 16383 - 63).
//
// Only what the conversions need: finite values whose exponents stay far from
// the ends of the 15-bit range (the conversions never leave 10^-400..10^500),
// so there are no infinities, not-a-numbers or subnormals in this format.
#include <cstdint>

namespace trelkova {

// The 128-bit products of the conversions (__extension__ keeps -Wpedantic quiet).
__extension__ typedef unsigned __int128 UInt128;

struct ExtendedFloat {
  static constexpr int kExponentBias = 16383;

  std::uint64_t significand = 0;  // 0 for zero, otherwise bit 63 set
  std::uint16_t exponent = 0;     // biased; 0 for zero
  bool negative = false;

  bool isZero() const { return significand == 0; }
  friend bool operator==(const ExtendedFloat&, const ExtendedFloat&) = default;
};

// The 64-bit integer exactly.
ExtendedFloat extendedFromInteger(std::uint64_t value);

// A finite double exactly (subnormal doubles are normalised). A float goes
// through here after its exact widening to double.
ExtendedFloat extendedFromDouble(double value);

// The product rounded to nearest, ties to even. Inline: the conversions
// chain up to four of them and keep the value in registers.
inline ExtendedFloat multiply(const ExtendedFloat& a, const ExtendedFloat& b) {
  constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;
  const bool negative = a.negative != b.negative;
  if (a.isZero() || b.isZero()) return ExtendedFloat{0, 0, negative};
  UInt128 product = static_cast<UInt128>(a.significand) * b.significand;
  int exponent = a.exponent + b.exponent - ExtendedFloat::kExponentBias;
  if ((product >> 127) != 0) {
    ++exponent;
  } else {
    product <<= 1;  // both leading bits set: the product has 127 or 128 bits
  }
  std::uint64_t high = static_cast<std::uint64_t>(product >> 64);
  const std::uint64_t low = static_cast<std::uint64_t>(product);
  if (low > kTopBit || (low == kTopBit && (high & 1) != 0)) {
    if (++high == 0) {
      high = kTopBit;
      ++exponent;
    }
  }
  return ExtendedFloat{high, static_cast<std::uint16_t>(exponent), negative};
}

// Ordering of magnitudes (signs ignored).
inline bool magnitudeLess(const ExtendedFloat& a, const ExtendedFloat& b) {
  if (a.exponent != b.exponent) return a.exponent < b.exponent;
  return a.significand < b.significand;
}

// Rounded once to nearest double, ties to even, into the subnormal range
// and to infinity when the magnitude is at least 2^1024 - 2^970.
double extendedToDouble(const ExtendedFloat& value);

}  // namespace trelkova
