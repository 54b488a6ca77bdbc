#pragma once
// A text of the system: a byte string of code page 437 character codes with an
// explicit length (zero bytes are ordinary characters, nothing terminates it).
#include <string>
#include <string_view>

namespace trelkova {

using Text = std::string;
using TextView = std::string_view;

}  // namespace trelkova
