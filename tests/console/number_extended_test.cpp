// The software extended format and the powers-of-ten table: the table against
// exact integer arithmetic, the arithmetic against the x87 80-bit hardware.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "console/extended_float.hpp"
#include "console/powers_of_ten.hpp"

namespace trelkova {
namespace {

// --- a small unsigned big integer, just enough for exact comparisons

struct BigInt {
  std::vector<std::uint32_t> limbs;  // least significant first

  explicit BigInt(UInt128 v) {
    while (v != 0) {
      limbs.push_back(static_cast<std::uint32_t>(v));
      v >>= 32;
    }
  }
  BigInt& multiplySmall(std::uint32_t m) {
    std::uint64_t carry = 0;
    for (auto& limb : limbs) {
      const std::uint64_t t = std::uint64_t{limb} * m + carry;
      limb = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) limbs.push_back(static_cast<std::uint32_t>(carry));
    return *this;
  }
  BigInt& powerOfTen(int n) {
    for (int i = 0; i < n; ++i) multiplySmall(10);
    return *this;
  }
  BigInt& shiftLeft(int bits) {
    for (; bits >= 32; bits -= 32) limbs.insert(limbs.begin(), 0);
    if (bits > 0) {
      std::uint32_t carry = 0;
      for (auto& limb : limbs) {
        const std::uint32_t next = limb >> (32 - bits);
        limb = (limb << bits) | carry;
        carry = next;
      }
      if (carry != 0) limbs.push_back(carry);
    }
    return *this;
  }
  // -1, 0, 1
  friend int compare(const BigInt& a, const BigInt& b) {
    if (a.limbs.size() != b.limbs.size()) return a.limbs.size() < b.limbs.size() ? -1 : 1;
    for (std::size_t i = a.limbs.size(); i-- > 0;) {
      if (a.limbs[i] != b.limbs[i]) return a.limbs[i] < b.limbs[i] ? -1 : 1;
    }
    return 0;
  }
};

// Whether value is 10^n rounded to nearest even with a 64-bit significand.
// With value = sig * 2^s, 4 * 10^n must lie between (4 sig - 2) 2^s (or
// (4 sig - 1) 2^s when sig is 2^63, whose lower neighbour is finer) and
// (4 sig + 2) 2^s, touching an end only for an even sig.
::testing::AssertionResult isRoundedPowerOfTen(const ExtendedFloat& value, int n) {
  if ((value.significand >> 63) == 0 || value.negative) {
    return ::testing::AssertionFailure() << "not a normalised positive value";
  }
  const int s = value.exponent - ExtendedFloat::kExponentBias - 63;
  // (4 sig +- offset) * 2^s, cleared of negative powers on the other side
  auto side = [&](std::uint64_t offset, bool up) {
    const UInt128 four = static_cast<UInt128>(value.significand) * 4;
    BigInt result(up ? four + offset : four - offset);
    if (n < 0) result.powerOfTen(-n);
    if (s > 0) result.shiftLeft(s);
    return result;
  };
  BigInt exact(4);
  if (n > 0) exact.powerOfTen(n);
  if (s < 0) exact.shiftLeft(-s);
  const bool bottom = value.significand == (std::uint64_t{1} << 63);
  const BigInt low = side(bottom ? 1 : 2, false);
  const BigInt high = side(2, true);
  const int belowLow = compare(exact, low);
  const int aboveHigh = compare(exact, high);
  const bool even = (value.significand & 1) == 0;
  if (belowLow < 0 || aboveHigh > 0 || ((belowLow == 0 || aboveHigh == 0) && !even)) {
    return ::testing::AssertionFailure() << "not the nearest value to 10^" << n;
  }
  return ::testing::AssertionSuccess();
}

TEST(PowersOfTenTable, EveryEntryIsThePowerRoundedToNearest) {
  for (bool negativePower : {false, true}) {
    for (int place = 0; place < 3; ++place) {
      int step = 1;
      for (int p = 0; p < place; ++p) step *= 8;
      for (int digit = 1; digit <= 7; ++digit) {
        const int n = (negativePower ? -1 : 1) * digit * step;
        EXPECT_TRUE(isRoundedPowerOfTen(tablePowerOfTen(negativePower, place, digit), n)) << "10^" << n;
      }
    }
  }
}

TEST(PowersOfTenTable, ProofRejectsAnEntryOneUnitOff) {
  ExtendedFloat wrong = tablePowerOfTen(true, 2, 4);  // 10^-256
  wrong.significand += 1;
  EXPECT_FALSE(isRoundedPowerOfTen(wrong, -256));
  wrong.significand -= 2;
  EXPECT_FALSE(isRoundedPowerOfTen(wrong, -256));
}

TEST(PowersOfTenTable, ThresholdAndOneTenth) {
  EXPECT_EQ(kFormatThreshold.significand, ~std::uint64_t{0} - 922 + 1);  // 2^64 - 922
  EXPECT_EQ(kFormatThreshold.exponent, 16382);
  EXPECT_TRUE(isRoundedPowerOfTen(kOneTenth, -1));
  EXPECT_EQ(kOneTenth, tablePowerOfTen(true, 0, 1));
}

TEST(ScaleByPowerOfTen, OneProductPerOctalDigitFromTheUnitsUp) {
  const ExtendedFloat three = extendedFromInteger(3);
  EXPECT_EQ(scaleByPowerOfTen(three, 0), three);
  // 3 * 10^(-0o532): 10^-2, then 10^-24, then 10^-320
  ExtendedFloat expected = multiply(three, tablePowerOfTen(true, 0, 2));
  expected = multiply(expected, tablePowerOfTen(true, 1, 3));
  expected = multiply(expected, tablePowerOfTen(true, 2, 5));
  EXPECT_EQ(scaleByPowerOfTen(three, -346), expected);
  // 10^(0o472) skips nothing: 10^2, 10^56, 10^256
  expected = multiply(three, tablePowerOfTen(false, 0, 2));
  expected = multiply(expected, tablePowerOfTen(false, 1, 7));
  expected = multiply(expected, tablePowerOfTen(false, 2, 4));
  EXPECT_EQ(scaleByPowerOfTen(three, 314), expected);
  // 10^64: the middle digit is 0 and contributes no product
  EXPECT_EQ(scaleByPowerOfTen(three, 64), multiply(three, tablePowerOfTen(false, 2, 1)));
}

TEST(ExtendedFloat, LoadsIntegersAndDoublesExactly) {
  EXPECT_EQ(extendedFromInteger(0), ExtendedFloat{});
  EXPECT_EQ(extendedFromInteger(1), (ExtendedFloat{std::uint64_t{1} << 63, 16383, false}));
  EXPECT_EQ(extendedFromInteger(~std::uint64_t{0}), (ExtendedFloat{~std::uint64_t{0}, 16446, false}));
  EXPECT_EQ(extendedFromDouble(1.0), (ExtendedFloat{std::uint64_t{1} << 63, 16383, false}));
  EXPECT_EQ(extendedFromDouble(-0.75), (ExtendedFloat{std::uint64_t{3} << 62, 16382, true}));
  EXPECT_EQ(extendedFromDouble(4.9406564584124654e-324), (ExtendedFloat{std::uint64_t{1} << 63, 16383 - 1074, false}));
  EXPECT_TRUE(extendedFromDouble(-0.0).isZero());
  EXPECT_TRUE(extendedFromDouble(-0.0).negative);
}

TEST(ExtendedFloat, RoundsOnceToDouble) {
  struct Case {
    ExtendedFloat value;
    double expected;
  };
  const std::uint64_t one = std::uint64_t{1} << 63;
  const Case cases[] = {
      {{one, 16383, false}, 1.0},
      {{one | 0x400, 16383, false}, 1.0},                     // a tie goes to even
      {{one | 0xC00, 16383, false}, 1.0 + 0x1p-51},           // a tie goes to even, up
      {{one | 0x401, 16383, false}, 1.0 + 0x1p-52},           // above the tie
      {{~std::uint64_t{0}, 16383, false}, 2.0},               // carry into the exponent
      {{~std::uint64_t{0}, 16383 + 1023, false}, INFINITY},   // 2^1024 - 2^960
      {{0xFFFFFFFFFFFFFC00, 16383 + 1023, false}, INFINITY},  // 2^1024 - 2^970
      {{0xFFFFFFFFFFFFFBFF, 16383 + 1023, true}, -0x1.fffffffffffffp1023},
      {{one, 16383 - 1074, false}, 0x1p-1074},                // smallest subnormal
      {{one, 16383 - 1075, false}, 0.0},                      // half of it: tie to 0
      {{one | 1, 16383 - 1075, false}, 0x1p-1074},            // just above half
      {{~std::uint64_t{0}, 16383 - 1023, false}, 0x1p-1022},  // carry into the normals
      {{one, 16383 - 2000, true}, -0.0},
  };
  for (const auto& c : cases) {
    const double got = extendedToDouble(c.value);
    EXPECT_EQ(std::signbit(got), std::signbit(c.expected)) << c.expected;
    EXPECT_EQ(got, c.expected) << std::hex << c.value.significand << " " << std::dec << c.value.exponent;
  }
}

TEST(ExtendedFloat, MultipliesWithTiesToEven) {
  // 2^63 + 1 squared: 2^126 + 2^64 + 1, just above the tie between two values
  const ExtendedFloat a{(std::uint64_t{1} << 63) | 1, 16383, false};
  EXPECT_EQ(multiply(a, a), (ExtendedFloat{(std::uint64_t{1} << 63) | 2, 16383, false}));
  // 3 * (2^63 + 1) / 2^63 = 3 + 3/2^63: significand 0xC000...0001 exactly plus a half
  const ExtendedFloat three = extendedFromInteger(3);
  EXPECT_EQ(multiply(three, a), (ExtendedFloat{0xC000000000000002, 16384, false}));
  EXPECT_EQ(multiply(extendedFromInteger(-0 + 5), ExtendedFloat{}), ExtendedFloat{});
  const ExtendedFloat minusTwo = extendedFromDouble(-2.0);
  EXPECT_EQ(multiply(minusTwo, minusTwo), extendedFromInteger(4));
}

// --- against the hardware 80-bit format

#if defined(__x86_64__)

long double toHardware(const ExtendedFloat& v) {
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &v.significand, 8);
  const std::uint16_t top = static_cast<std::uint16_t>(v.exponent | (v.negative ? 0x8000 : 0));
  std::memcpy(bytes + 8, &top, 2);
  long double x;
  std::memcpy(&x, bytes, sizeof x);
  return x;
}

ExtendedFloat fromHardware(long double x) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &x, sizeof x);
  ExtendedFloat v;
  std::uint16_t top;
  std::memcpy(&v.significand, bytes, 8);
  std::memcpy(&top, bytes + 8, 2);
  v.exponent = top & 0x7FFF;
  v.negative = (top & 0x8000) != 0;
  return v;
}

// A significand with its low bits cleared at random, so that exact products
// and ties to even come up often.
std::uint64_t randomSignificand(std::mt19937_64& rng) {
  std::uint64_t s = rng() | (std::uint64_t{1} << 63);
  const int cleared = static_cast<int>(rng() % 64);
  if (rng() % 2 == 0) s &= ~std::uint64_t{0} << cleared;
  return s;
}

TEST(ExtendedFloatHardware, MultiplicationMatchesTheX87BitForBit) {
  std::mt19937_64 rng(20240611);
  long mismatches = 0;
  for (int i = 0; i < 4'000'000; ++i) {
    const ExtendedFloat a{randomSignificand(rng), static_cast<std::uint16_t>(16383 - 4000 + rng() % 8000),
                          rng() % 2 == 0};
    const ExtendedFloat b{randomSignificand(rng), static_cast<std::uint16_t>(16383 - 4000 + rng() % 8000),
                          rng() % 2 == 0};
    const ExtendedFloat soft = multiply(a, b);
    const volatile long double product = toHardware(a) * toHardware(b);
    const ExtendedFloat hard = fromHardware(product);
    if (!(soft == hard) && mismatches++ < 5) {
      ADD_FAILURE() << std::hex << a.significand << "e" << a.exponent << " * " << b.significand << "e" << b.exponent
                    << ": " << soft.significand << "e" << soft.exponent << " vs " << hard.significand << "e"
                    << hard.exponent;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(ExtendedFloatHardware, ConversionsMatchTheX87BitForBit) {
  std::mt19937_64 rng(7);
  long mismatches = 0;
  for (int i = 0; i < 2'000'000; ++i) {
    // to double, over the whole double range with the subnormals and beyond
    const ExtendedFloat v{randomSignificand(rng), static_cast<std::uint16_t>(16383 - 1150 + rng() % 2300),
                          rng() % 2 == 0};
    const double soft = extendedToDouble(v);
    const volatile double hard = static_cast<double>(toHardware(v));
    if (std::memcmp(&soft, const_cast<const double*>(&hard), sizeof soft) != 0 && mismatches++ < 5) {
      ADD_FAILURE() << "to double: " << std::hex << v.significand << " e" << std::dec << v.exponent;
    }
    // from double, any finite bit pattern
    std::uint64_t bits = rng();
    if (((bits >> 52) & 0x7FF) == 0x7FF) bits &= ~(std::uint64_t{1} << 62);
    if (rng() % 4 == 0) bits &= 0x800FFFFFFFFFFFFF;  // subnormals
    double d;
    std::memcpy(&d, &bits, sizeof d);
    if (!(extendedFromDouble(d) == fromHardware(static_cast<long double>(d))) && mismatches++ < 5) {
      ADD_FAILURE() << "from double: " << std::hex << bits;
    }
    // from a 64-bit integer
    const std::uint64_t n = rng() >> (rng() % 64);
    if (!(extendedFromInteger(n) == fromHardware(static_cast<long double>(n))) && mismatches++ < 5) {
      ADD_FAILURE() << "from integer: " << n;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

#else

TEST(ExtendedFloatHardware, MultiplicationMatchesTheX87BitForBit) { GTEST_SKIP() << "x86-64 only"; }
TEST(ExtendedFloatHardware, ConversionsMatchTheX87BitForBit) { GTEST_SKIP() << "x86-64 only"; }

#endif

}  // namespace
}  // namespace trelkova
