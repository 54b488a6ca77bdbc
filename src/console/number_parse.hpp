#pragma once
// The numeric value at the start of a text: decimal (blanks inside ignored,
// E or D exponent), or the &H / &O / & forms; 0 when there is none. Raises
// error 6 when the value is beyond the double range and error 13 when the
// type mark after it (% & @) does not fit the number.
#include "console/text.hpp"

namespace trelkova {

double parseNumber(TextView s);

}  // namespace trelkova
