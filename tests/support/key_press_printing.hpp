#pragma once
// A key pair as the tests' messages show it: (character, scan).
#include <ostream>

#include "console/key_press.hpp"

namespace trelkova {

inline void PrintTo(const KeyPress& k, std::ostream* os) {
  *os << "(" << int{k.character} << "," << int{k.scan} << ")";
}

}  // namespace trelkova
