#include "console/text.hpp"

#include <algorithm>
#include <cstddef>

#include "runtime/runtime_error.hpp"

namespace trelkova {

namespace {

char upperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

Text toUpper(TextView s) {
  Text upper(s);
  for (char& c : upper) {
    c = upperLetter(c);
  }
  return upper;
}

Text leftChars(TextView s, int n) {
  if (n < 0) raiseRuntimeError(errIllegalFunctionCall);
  return Text(s.substr(0, static_cast<std::size_t>(n)));
}

bool textEquals(TextView a, TextView b) { return a == b; }

bool textEqualsIgnoringCase(TextView a, TextView b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return upperLetter(x) == upperLetter(y); });
}

}  // namespace trelkova
