#include "console/extended_float.hpp"

#include <bit>
#include <cstring>

namespace trelkova {

namespace {

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

// A normal double is 1.f * 2^(field - 1023); with its 53 bits moved to the top
// of the significand it keeps that power, so the exponent is field - 1023 + 16383.
constexpr int kNormalExponentOffset = ExtendedFloat::kExponentBias - 1023;  // 15360
// A subnormal is fraction * 2^-1074; shifted left until bit 63 is set, that is
// significand * 2^(-1074 - shift), so the exponent is 16383 + 63 - 1074 - shift.
constexpr int kSubnormalExponentBase = ExtendedFloat::kExponentBias + 63 - 1074;  // 15372

std::uint64_t bitsOf(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

double doubleOf(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace

ExtendedFloat extendedFromInteger(std::uint64_t value) {
  if (value == 0) return ExtendedFloat{};
  const int shift = std::countl_zero(value);
  return ExtendedFloat{value << shift, static_cast<std::uint16_t>(ExtendedFloat::kExponentBias + 63 - shift), false};
}

ExtendedFloat extendedFromDouble(double value) {
  const std::uint64_t bits = bitsOf(value);
  const bool negative = (bits >> 63) != 0;
  const int field = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (field == 0) {
    if (fraction == 0) return ExtendedFloat{0, 0, negative};
    // Subnormal: fraction * 2^-1074, normalised.
    const int shift = std::countl_zero(fraction);
    return ExtendedFloat{fraction << shift, static_cast<std::uint16_t>(kSubnormalExponentBase - shift), negative};
  }
  return ExtendedFloat{(fraction | (std::uint64_t{1} << 52)) << 11,
                       static_cast<std::uint16_t>(field + kNormalExponentOffset), negative};
}

double extendedToDouble(const ExtendedFloat& value) {
  const std::uint64_t sign = value.negative ? kTopBit : 0;
  if (value.isZero()) return doubleOf(sign);
  const int power = value.exponent - ExtendedFloat::kExponentBias;  // value in [2^power, 2^(power+1))
  const std::uint64_t infinity = std::uint64_t{0x7FF} << 52;
  if (power > 1023) return doubleOf(sign | infinity);
  // Keep 53 bits for a normal double, fewer below 2^-1022 (the subnormal
  // range has a fixed last place of 2^-1074).
  const int shift = power >= -1022 ? 11 : -1011 - power;
  if (shift > 64) return doubleOf(sign);
  const std::uint64_t sig = value.significand;
  std::uint64_t kept = shift == 64 ? 0 : sig >> shift;
  const std::uint64_t rest = shift == 64 ? sig : sig & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  // The leading bit of kept lands on the lowest exponent bit, so a carry out
  // of the significand moves into the exponent (and 2^1024 becomes infinity).
  const std::uint64_t bits = power >= -1022 ? (static_cast<std::uint64_t>(power + 1022) << 52) + kept : kept;
  return doubleOf(sign | bits);
}

}  // namespace trelkova
