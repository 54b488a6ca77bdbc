#pragma once
// Code page 437: the glyph of every character code, drawn on a UTF-8 terminal
// or as an ASCII stand-in elsewhere, and the way back from typed Unicode.
#include <cstdint>
#include <string_view>

namespace trelkova {

// UTF-8 of the glyph the PC shows for a code. Code 0 is a blank " "; 1-31 and
// 127 are the graphic glyphs (smileys, arrows, ...), not control characters.
// The view refers to static storage.
std::string_view cp437ToUtf8(std::uint8_t code);

// One ASCII character standing in for a code where the terminal's locale is not
// UTF-8: 32-126 themselves, 0 a blank, horizontal lines '=' (double) and '-'
// (single), vertical lines '|', corners and junctions '+', anything else '?'.
char cp437ToAscii(std::uint8_t code);

// The code whose glyph is this Unicode character, or -1 when the code page has
// none. ASCII 32-126 give themselves; U+0020 gives 32 (not 0); control
// characters (U+0000-U+001F, U+007F) have no glyph and give -1. A few look-alike
// letters that keyboards produce (Greek beta and mu, the ohm sign) give the
// code page's glyph for them.
int cp437FromUnicode(char32_t cp);

}  // namespace trelkova
