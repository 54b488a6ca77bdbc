#pragma once
// The glyphs a user sees for each code page 437 code, kept here apart from the
// program's own table so that the end-to-end tests judge it independently.
#include <cstdint>
#include <string>
#include <string_view>

namespace trelkova::e2e {

// The glyph of a code (code 0 shows as a blank).
char32_t cp437Glyph(std::uint8_t code);
// The code whose glyph this is; -1 when the code page has none. A blank is 32.
int cp437Code(char32_t glyph);
// What a terminal outside a UTF-8 locale shows instead: double lines as = and |,
// corners as +, other codes above 127 as ?; printable ASCII as itself.
char asciiStandIn(std::uint8_t code);

std::string utf8Encode(char32_t character);
// The UTF-8 of a text of code page 437 codes.
std::string cp437ToUtf8Text(std::string_view codes);

}  // namespace trelkova::e2e
