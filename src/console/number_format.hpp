#pragma once
// The console number format: a sign position (blank or "-"), then the digits
// of a 16-bit integer, or of a single rounded to 7 significant digits in fixed
// or exponent notation. At most 13 characters; no blank after the number.
#include <array>
#include <cstdint>

#include "console/extended_float.hpp"
#include "console/text.hpp"
#include "console/text_screen.hpp"

namespace trelkova {

Text formatNumber(std::int16_t value);
Text formatNumber(float value);

// The text and one blank as one item under the fit check, then the line end
// when endsLine is set.
void writeNumber(TextScreen& screen, std::int16_t value, bool endsLine);
void writeNumber(TextScreen& screen, float value, bool endsLine);

// --- the digit steps of a single, open for the tests

// A positive finite single scaled into 0.1 <= y < 1, with x = y * 10^k.
struct ScaledSingle {
  ExtendedFloat y;
  int k = 0;
};
ScaledSingle scaleSingle(float positive);

// The sixteen digits of y (with the rounding bias), trailing zeros dropped:
// x = 0.d1...dn * 10^k.
struct SingleDigits {
  std::array<std::uint8_t, 16> digits{};
  int count = 0;
  int k = 0;
};
SingleDigits generateDigits(const ScaledSingle& scaled);

}  // namespace trelkova
