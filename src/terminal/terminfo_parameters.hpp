#pragma once
// The parameters a terminfo string capability takes, read from its % codes.
// The terminfo library fills a parameter that the string prints with %s or
// %l from a char pointer: handed a number there, it reads memory at that
// number. A capability is instantiated only after this scan says that every
// parameter it uses is a number the caller gives.
#include <string_view>

namespace trelkova {

// Whether the capability uses parameters 1..count only, each as a number
// (%d, %c, arithmetic, ...), and prints nothing as a string (%s, %l).
bool takesOnlyNumbers(std::string_view capability, int count);

}  // namespace trelkova
