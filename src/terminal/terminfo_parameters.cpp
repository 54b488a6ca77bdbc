#include "terminal/terminfo_parameters.hpp"

#include <cstddef>

namespace trelkova {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Skips a printf-style conversion after '%' ([:][flags][width][.precision]);
// returns the position of its conversion character, or npos when there is none.
std::size_t conversionAt(std::string_view s, std::size_t i) {
  if (i < s.size() && s[i] == ':') ++i;
  while (i < s.size() && (s[i] == '-' || s[i] == '+' || s[i] == '#' || s[i] == ' ')) ++i;
  while (i < s.size() && isDigit(s[i])) ++i;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i;
  }
  return i < s.size() ? i : std::string_view::npos;
}

}  // namespace

bool takesOnlyNumbers(std::string_view capability, int count) {
  const std::string_view s = capability;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') continue;
    if (++i >= s.size()) return true;  // a lone % at the end prints itself
    const char code = s[i];
    if (code == 'p') {
      // %p1 .. %p9: the parameter must be one the caller gives.
      if (i + 1 >= s.size() || !isDigit(s[i + 1])) return false;
      const int parameter = s[i + 1] - '0';
      if (parameter < 1 || parameter > count) return false;
      ++i;
      continue;
    }
    if (code == 'l') return false;  // the length of a string parameter
    if (code == '\'') {             // a character constant %'c'
      i += 2;
      continue;
    }
    if (code == '{') {  // an integer constant %{nn}
      while (i < s.size() && s[i] != '}') ++i;
      continue;
    }
    if (code == 'P' || code == 'g') {  // a variable set or read
      ++i;
      continue;
    }
    // A printf-style conversion with flags, width or precision (%:-3d, %02d,
    // %.3s); without the colon, %+ and %- are additions and subtractions.
    if (code == ':' || code == '#' || code == ' ' || code == '.' || isDigit(code)) {
      const std::size_t at = conversionAt(s, i);
      if (at == std::string_view::npos) return true;
      if (s[at] == 's') return false;
      i = at;
      continue;
    }
    if (code == 's') return false;
  }
  return true;
}

}  // namespace trelkova
