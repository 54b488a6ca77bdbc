#pragma once
// Bytes as a test's failure message shows them: printable ASCII as itself,
// every other byte as \xNN.
#include <cstdio>
#include <string>
#include <string_view>

namespace trelkova::testing {

inline std::string printable(std::string_view bytes) {
  std::string s;
  for (unsigned char c : bytes) {
    if (c >= 32 && c < 127) {
      s += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      s += buf;
    }
  }
  return s;
}

}  // namespace trelkova::testing
