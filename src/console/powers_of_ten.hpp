#pragma once
// The powers of ten of the number conversions, shared by the formatting and
// the parsing of numbers: 10^(d*8^j) and 10^(-d*8^j) for j = 0, 1, 2 and
// d = 1..7, each the power rounded to nearest in the extended format, and the
// scaling of an extended value by 10^n with one product per octal digit of n.
#include "console/extended_float.hpp"

namespace trelkova {

// 10^(digit * 8^place), or 10^(-digit * 8^place) when negativePower is set;
// place 0..2, digit 1..7.
const ExtendedFloat& tablePowerOfTen(bool negativePower, int place, int digit);

// 1 - 922/2^64: at or above it the scaled value of a single has reached 1
// for the digit generation.
inline constexpr ExtendedFloat kFormatThreshold{0xFFFFFFFFFFFFFC66, 16382, false};

// One tenth rounded to nearest.
inline constexpr ExtendedFloat kOneTenth{0xCCCCCCCCCCCCCCCD, 16379, false};

// value * 10^n: for the octal digits of |n| from the units up, one product by
// the table entry, each rounded to nearest. |n| is at most 511 (callers keep
// to -346..314); n = 0 leaves value unchanged.
ExtendedFloat scaleByPowerOfTen(ExtendedFloat value, int n);

}  // namespace trelkova
