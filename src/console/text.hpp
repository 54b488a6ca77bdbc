#pragma once
// A text of the system: a byte string of code page 437 character codes with an
// explicit length (zero bytes are ordinary characters, nothing terminates it).
#include <string>
#include <string_view>

namespace trelkova {

using Text = std::string;
using TextView = std::string_view;

// The text operations the screens apply to what was typed.
Text toUpper(TextView s);           // a-z only; every other code unchanged
Text leftChars(TextView s, int n);  // error 5 for n < 0
bool textEquals(TextView a, TextView b);
// Equal but for the letter case of a-z (as names on the drives are matched).
bool textEqualsIgnoringCase(TextView a, TextView b);

}  // namespace trelkova
