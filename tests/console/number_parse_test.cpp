#include "console/number_parse.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "runtime/runtime_error.hpp"

namespace trelkova {
namespace {

struct Outcome {
  double value = 0;
  int error = 0;
};

Outcome parse(TextView text) {
  try {
    return Outcome{parseNumber(text), 0};
  } catch (const RuntimeFailure& failure) {
    return Outcome{0, failure.errorNumber};
  }
}

struct Case {
  Text text;
  double value;
  int error = 0;
};

void expectCases(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    const Outcome got = parse(c.text);
    EXPECT_EQ(got.error, c.error) << "[" << c.text << "]";
    if (c.error == 0) {
      EXPECT_EQ(got.value, c.value) << "[" << c.text << "]";
      EXPECT_EQ(std::signbit(got.value), std::signbit(c.value)) << "[" << c.text << "]";
    }
  }
}

TEST(ParseNumber, EdgeCases) {
  expectCases({
      {"", 0},
      {"abc", 0},
      {"1", 1},
      {" 1", 1},
      {"+1", 1},
      {"01", 1},
      {"1.0", 1},
      {"1e0", 1},
      {"1D0", 1},
      {"0.1E1", 1},
      {"1abc", 1},
      {"1 2", 12},
      {"5E", 5},
      {"--1", 0},
      {"-0", 0.0},
      {"1.5", 1.5},
      {"2%", 2},
      {"1.5%", 0, errTypeMismatch},
      {"32768%", 0, errTypeMismatch},
      {"-32768%", -32768},
      {"&H2", 2},
      {"&h1f", 31},
      {"&3", 3},
      {"&HFFFF", -1},
      {"1E400", 0, errOverflow},
      {"1E-400", 0},
  });
}

TEST(ParseNumber, BlanksBeforeAndInside) {
  // clang-format off
  expectCases({
      {"\t\n 7", 7},
      {"\r7", 7},         // a carriage return is no leading blank but is ignored inside
      {"1\t2\n3\r4", 1234},
      {"- 1", -1},
      {"1 . 5", 1.5},
      {"1 E - 2", 0.01},
      {"  \t", 0},
      {"\v1", 0},         // other control codes are not blanks
  });
  // clang-format on
}

TEST(ParseNumber, DecimalForm) {
  // clang-format off
  expectCases({
      {"1.2.3", 1.2},     // a second point ends the number
      {".5", 0.5},
      {"-.5", -0.5},
      {"5.", 5},
      {".", 0},
      {"+", 0},
      {"-", 0},
      {"+-1", 0},
      {"1e2", 100},
      {"1E+2", 100},
      {"1d2", 100},
      {"1D-2", 0.01},
      {"2E+", 2},         // the letter starts an exponent without digits
      {"2Ex", 2},
      {"2E1.5", 20},      // no point in the exponent
      {"E5", 0},          // no digit before the exponent
      {"0.05", 0.05},
      {"000000000000000000000000000001", 1},
      {"0.000", 0},
      {"123456789", 123456789},
      {"3.3", 3.3},
      {"1e1e1", 10},
  });
  // clang-format on
}

TEST(ParseNumber, NineteenDigitMantissaTruncatesButDigitsStillScale) {
  // Digits after the 19th are dropped without rounding...
  EXPECT_EQ(parseNumber("1234567890123456789999"), parseNumber("1234567890123456789000"));
  EXPECT_EQ(parseNumber("1.2345678901234567899999"), parseNumber("1.234567890123456789"));
  // ...but before the point each still multiplies by ten.
  EXPECT_EQ(parseNumber("12345678901234567890123"), parseNumber("1234567890123456789E4"));
  // Leading zeros, also after the point, are no significant digits.
  EXPECT_EQ(parseNumber("0.000001234567890123456789999"), parseNumber("1.234567890123456789E-6"));
  EXPECT_EQ(parseNumber("9999999999999999999"), 1e19);
}

TEST(ParseNumber, RangeOfTheDouble) {
  // clang-format off
  expectCases({
      {"1.7976931348623157E308", 1.7976931348623157e308},
      {"1.79769313486231580E308", 1.7976931348623157e308},  // below 2^1024 - 2^970
      {"1.79769313486231581E308", 0, errOverflow},         // above it
      {"-1.79769313486231581E308", 0, errOverflow},
      {"1E309", 0, errOverflow},
      {"1E99999999999999", 0, errOverflow},
      {"0.0000001E315", 1e308},  // the exponent counts the point's shift before the clamp
      {"2.2250738585072014E-308", 2.2250738585072014e-308},
      {"1E-310", 1e-310},        // subnormal, rounded once
      {"4.9406564584124654E-324", 0x1p-1074},
      {"2.4703282292062328E-324", 0x1p-1074},  // just above half the smallest
      {"2.4703282292062327E-324", 0},          // just below
      {"-1E-400", 0.0},                        // no negative zero
      {"-0.0E5", 0.0},
      {"1E-99999999999999", 0},
      {"9999999999999999999E-365", 0},
  });
  // clang-format on
}

TEST(ParseNumber, AmpersandForms) {
  // clang-format off
  expectCases({
      {"&H7FFF", 32767},
      {"&H8000", -32768},
      {"&H10000", 65536},          // above FFFF: signed 32 bits
      {"&H7FFFFFFF", 2147483647},
      {"&H80000000", -2147483648.0},
      {"&HFFFFFFFF", -1},
      {"&H000000000001", 1},       // leading zeros are no digits of the value
      {"&O17", 15},
      {"&o17", 15},
      {"&17", 15},
      {"&O37777777777", -1},
      {"&8", 0},                   // no octal digit
      {"&O9", 0},
      {"&HG", 0},
      {"&H", 0},
      {"&", 0},
      {"&H 1", 0},                 // no blanks inside
      {"&H1 2", 1},
      {" &H10", 16},
      {"\r&H10", 0},               // decimal from the carriage return on
      {"&H-1", -1},
      {"&H-FFFF", 1},
      {"&H+1F", 31},
      {"&H-0", 0.0},
      {"&H1.5", 1},
      {"&H100000000", 0, errOverflow},   // more than 32 bits
      {"&O40000000000", 0, errOverflow},
  });
  // clang-format on
}

TEST(ParseNumber, TypeMarks) {
  // clang-format off
  expectCases({
      {"2#", 2},
      {"2!", 2},
      {"1.5#", 1.5},
      {"1E2!", 100},
      {"32767%", 32767},
      {"-32769%", 0, errTypeMismatch},
      {"1E2%", 0, errTypeMismatch},
      {"5E%", 0, errTypeMismatch},       // an exponent, though without digits
      {"2.%", 0, errTypeMismatch},
      {"99999999999999999999%", 0, errTypeMismatch},
      {"-0%", 0.0},
      {"2 %", 2},                        // the blank is what follows the number
      {"2%%", 2},
      {"2147483647&", 2147483647},
      {"-2147483648&", -2147483648.0},
      {"2147483648&", 0, errTypeMismatch},
      {"1.5&", 0, errTypeMismatch},
      {"1.2345@", 1.2345},
      {"-7@", -7},
      {"1.23456@", 0, errTypeMismatch},
      {"1.00000@", 0, errTypeMismatch},  // every written digit after the point counts
      {"1E2@", 0, errTypeMismatch},
      {"922337203685477.5807@", 922337203685477.5807},
      {"922337203685477.5808@", 0, errTypeMismatch},
      {"-922337203685477.5808@", -922337203685477.5808},
      {"12345678901234567890@", 0, errTypeMismatch},
      {"&HFFFF%", -1},
      {"&H8000%", -32768},
      {"&H10000%", 0, errTypeMismatch},
      {"&H-8000%", 0, errTypeMismatch},  // minus -32768 is 32768
      {"&HFFFFFFFF&", -1},
      {"&H7FFFFFFF@", 2147483647},
      {"&H1#", 1},
      {"%", 0},                          // no number, no mark
      {"-%", 0},
      {".%", 0},
      {"&H%", 0},
  });
  // clang-format on
}

TEST(ParseNumber, NothingBeyond255CharactersFromTheFirstNonBlank) {
  const Text blanks253(253, ' ');
  // clang-format off
  expectCases({
      {"1" + blanks253 + "2", 12},               // the 2 is character 255
      {"1" + blanks253 + " 2", 1},               // the 2 is character 256
      {"          1" + blanks253 + "2", 12},     // counted from the first non-blank
      {"\r" + Text(253, '0') + "7", 7},          // from the carriage return on
      {"\r" + Text(254, '0') + "7", 0},
      {Text(254, '1') + "%", 0, errTypeMismatch},  // the mark is character 255
  });
  // clang-format on
  const Outcome beyond = parse(Text(255, '1') + "%");  // the mark is not read
  EXPECT_EQ(beyond.error, 0);
  EXPECT_NEAR(beyond.value, 1.111111111111111e254, 1e240);
}

TEST(ParseNumber, AgreesWithCorrectRoundingWithinOneUnit) {
  // At most 19 digits: the three rounded products and the one rounding to
  // double stay within one unit in the last place of the correct value.
  std::mt19937_64 rng(99);
  for (int i = 0; i < 200'000; ++i) {
    const int digits = 1 + static_cast<int>(rng() % 19);
    std::string text;
    for (int d = 0; d < digits; ++d) text.push_back(static_cast<char>('0' + rng() % 10));
    if (rng() % 2 == 0) text.insert(rng() % (text.size() + 1), ".");
    text += "E" + std::to_string(static_cast<int>(rng() % 640) - 330);
    const double expected = std::strtod(text.c_str(), nullptr);
    if (std::isinf(expected) || expected > 1.7976931348623e308) continue;
    const Outcome got = parse(text);
    ASSERT_EQ(got.error, 0) << text;
    EXPECT_LE(std::fabs(got.value - expected), std::fabs(std::nextafter(expected, 0.0) - expected)) << text;
  }
}

// Exact-size heap copies, so that a read past the end is caught by the
// address sanitizer.
TEST(ParseNumber, ArbitraryBytesNeverReadPastTheText) {
  static const char alphabet[] = "0123456789..eEdD+-&hHoOaAfF %@#!\t\n\r";
  std::mt19937_64 rng(4242);
  for (int i = 0; i < 300'000; ++i) {
    const std::size_t length = i < 1000 ? static_cast<std::size_t>(i % 40) : rng() % 300;
    std::unique_ptr<char[]> bytes(new char[length == 0 ? 1 : length]);
    for (std::size_t j = 0; j < length; ++j) {
      bytes[j] = rng() % 4 == 0 ? static_cast<char>(rng()) : alphabet[rng() % (sizeof alphabet - 1)];
    }
    const Outcome got = parse(TextView(bytes.get(), length));
    EXPECT_TRUE(got.error == 0 || got.error == errOverflow || got.error == errTypeMismatch) << got.error;
    EXPECT_TRUE(std::isfinite(got.value));
  }
}

}  // namespace
}  // namespace trelkova
