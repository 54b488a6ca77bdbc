#include "console/number_format.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "console/text_screen.hpp"

namespace trelkova {
namespace {

float floatOf(std::uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

Text rowText(const TextScreen& s, int row, int from, int to) {
  Text t;
  for (int c = from; c <= to; ++c) t.push_back(static_cast<char>(s.cell(row, c).code));
  return t;
}

TEST(FormatNumber, IntegerEdgeCases) {
  struct Case {
    std::int16_t value;
    const char* text;
  };
  const Case cases[] = {
      {0, " 0"}, {5, " 5"}, {-1, "-1"}, {32767, " 32767"}, {-32768, "-32768"}, {10, " 10"}, {-900, "-900"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatNumber(c.value), c.text) << c.value;
}

TEST(FormatNumber, SingleEdgeCases) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {1.0f, " 1"},
      {-1.0f, "-1"},
      {1.5f, " 1.5"},
      {0.5f, " .5"},
      {0.1f, " .1"},
      {0.05f, " .05"},
      {1.0f / 3.0f, " .3333333"},
      {2.0f / 3.0f, " .6666667"},
      {3.3f, " 3.3"},
      {25.0f, " 25"},
      {100000.0f, " 100000"},
      {123456.7f, " 123456.7"},
      {1234567.0f, " 1234567"},
      {1234567.5f, " 1234568"},
      {9999999.0f, " 9999999"},
      {10000000.0f, " 1E+07"},
      {12345678.0f, " 1.234568E+07"},
      {16777216.0f, " 1.677722E+07"},
      {0.00001f, " .00001"},
      {0.0000001f, " .0000001"},
      {0.00000015f, " 1.5E-07"},
      {0.00000001f, " 1E-08"},
      {0.001234567f, " 1.234567E-03"},
      {-2.5E-12f, "-2.5E-12"},
      {FLT_MAX, " 3.402823E+38"},
      {floatOf(1), " 1.401298E-45"},
      {INFINITY, " 1.#INF"},
      {-INFINITY, "-1.#INF"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatNumber(c.value), c.text) << c.value;
}

TEST(FormatNumber, SinglesAroundTheNotationLimitsAndCarries) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {123.4567f, " 123.4567"},
      {0.1234567f, " .1234567"},
      {-0.0001f, "-.0001"},
      {1.2345678f, " 1.234568"},        // e = -6 after rounding
      {0.00000012345f, " 1.2345E-07"},  // e = -11
      {1000.0f, " 1000"},
      {5.0e9f, " 5E+09"},
      {floatOf(0x0A4FB11E), " 1E-32"},  // 9.9999995E-33: every digit carries
      {floatOf(0x00800000), " 1.175494E-38"},
      {1.0e-40f, " 9.999946E-41"},  // a subnormal
  };
  for (const auto& c : cases) EXPECT_EQ(formatNumber(c.value), c.text) << c.value;
}

TEST(FormatNumber, ValuesWithoutDigitsFollowTheSignBit) {
  struct Case {
    std::uint32_t bits;
    const char* text;
  };
  // clang-format off
  const Case cases[] = {
      {0x7F800000, " 1.#INF"},  {0xFF800000, "-1.#INF"},
      {0xFFC00000, "-1.#IND"},  // the one not-a-number FFF8 0000 0000 0000 as a double
      {0x7FC00000, " 1.#QNAN"}, {0xFFC00001, "-1.#QNAN"}, {0x7FFFFFFF, " 1.#QNAN"},
      {0xFFE00000, "-1.#QNAN"},
      {0x7F800001, " 1.#SNAN"},  // signalling: shown as such, not quietened
      {0xFFBFFFFF, "-1.#SNAN"},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(formatNumber(floatOf(c.bits)), c.text) << std::hex << c.bits;
}

TEST(FormatNumber, DigitStepsGiveSixteenDigitsWithTheBias) {
  // 0.1f is 0.100000001490116...: sixteen digits 1000000014901161 (biased up
  // in the last place), none dropped.
  const SingleDigits tenth = generateDigits(scaleSingle(0.1f));
  EXPECT_EQ(tenth.k, 0);
  EXPECT_EQ(tenth.count, 16);
  const std::uint8_t expected[16] = {1, 0, 0, 0, 0, 0, 0, 0, 1, 4, 9, 0, 1, 1, 6, 1};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(tenth.digits[i], expected[i]) << i;
  // 1 reaches the threshold after the estimate: one tenth times ten.
  const ScaledSingle one = scaleSingle(1.0f);
  EXPECT_EQ(one.k, 1);
  const SingleDigits oneDigits = generateDigits(one);
  EXPECT_EQ(oneDigits.count, 1);
  EXPECT_EQ(oneDigits.digits[0], 1);
}

TEST(FormatNumber, DigitStepsCarryARestJustAboveHalfIntoTheSixteenthDigit) {
  // The bias, 922 * 2^8 in the 72-bit fraction, is 0.4998 of a unit of the
  // sixteenth digit: a rest of 0.5078 or 0.5117 units beyond it carries, as it
  // would not with a bias a little smaller. The seven digits of the text come
  // out the same either way, so only the digit steps show it.
  struct Case {
    std::uint32_t bits;
    const char* digits;
  };
  const Case cases[] = {
      {0x3F80000A, "1000001192092896"},  // 1.0000011920928955078125
      {0x3F80014F, "1000039935112"},     // 1.00003993511199951171875: the carry leaves zeros, dropped
  };
  for (const auto& c : cases) {
    const SingleDigits generated = generateDigits(scaleSingle(floatOf(c.bits)));
    std::string digits;
    for (int i = 0; i < generated.count; ++i) digits += static_cast<char>('0' + generated.digits[i]);
    EXPECT_EQ(digits, c.digits) << std::hex << c.bits;
    EXPECT_EQ(generated.k, 1) << std::hex << c.bits;
  }
}

TEST(WriteNumber, WritesTheTextAndOneBlankAsOneItem) {
  TextScreen s;
  writeNumber(s, std::int16_t{5}, false);
  EXPECT_EQ(s.column(), 4);  // " 5 " is three columns
  EXPECT_EQ(rowText(s, 1, 1, 3), " 5 ");
  writeNumber(s, -2.5f, true);
  EXPECT_EQ(rowText(s, 1, 4, 8), "-2.5 ");
  EXPECT_EQ(s.row(), 2);
  EXPECT_EQ(s.column(), 1);
}

TEST(WriteNumber, TheFitCheckCountsTheBlank) {
  TextScreen s;
  s.moveCursor(3, 78);
  writeNumber(s, std::int16_t{5}, false);  // ends in column 80
  EXPECT_EQ(rowText(s, 3, 78, 80), " 5 ");
  EXPECT_EQ(s.row(), 3);

  TextScreen t;
  t.moveCursor(3, 79);
  writeNumber(t, 5.0f, false);  // does not fit: a line end first
  EXPECT_EQ(rowText(t, 3, 79, 80), "  ");
  EXPECT_EQ(rowText(t, 4, 1, 3), " 5 ");
  EXPECT_EQ(t.row(), 4);
  EXPECT_EQ(t.column(), 4);
}

}  // namespace
}  // namespace trelkova
