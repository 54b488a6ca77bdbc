#include "console/text.hpp"

#include <cstddef>

#include "runtime/runtime_error.hpp"

namespace trelkova {

Text toUpper(TextView s) {
  Text upper(s);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return upper;
}

Text leftChars(TextView s, int n) {
  if (n < 0) raiseRuntimeError(errIllegalFunctionCall);
  return Text(s.substr(0, static_cast<std::size_t>(n)));
}

bool textEquals(TextView a, TextView b) { return a == b; }

}  // namespace trelkova
