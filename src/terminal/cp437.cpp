#include "terminal/cp437.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace trelkova {
namespace {

// The glyph of each code, as a Unicode code point. Code 0 shows as a blank.
// clang-format off
constexpr std::array<char32_t, 256> kGlyphs = {
    // 0x00-0x1F: the graphic glyphs of the control codes
    U'\u0020', U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    // 0x10 and 0x11 as the pointers that never render as emoji
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    // 0x20-0x7E: ASCII
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~',
    U'\u2302',  // 0x7F: house
    // 0x80-0xFF
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};
// clang-format on

static_assert(kGlyphs[0x7E] == U'~' && kGlyphs[0x7F] == U'\u2302' && kGlyphs[0x80] == U'\u00C7' &&
                  kGlyphs[0xBA] == U'\u2551' && kGlyphs[0xCD] == U'\u2550' && kGlyphs[0xE1] == U'\u00DF' &&
                  kGlyphs[0xFF] == U'\u00A0',
              "the glyph table lines up with the codes");

struct Utf8Glyph {
  char bytes[4] = {};
  std::uint8_t length = 0;
};

constexpr Utf8Glyph encodeUtf8(char32_t cp) {
  Utf8Glyph g;
  if (cp < 0x80) {
    g.bytes[0] = static_cast<char>(cp);
    g.length = 1;
  } else if (cp < 0x800) {
    g.bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
    g.bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
    g.length = 2;
  } else {  // every glyph of the code page lies in the basic plane
    g.bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
    g.bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    g.bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
    g.length = 3;
  }
  return g;
}

constexpr auto kUtf8Glyphs = [] {
  std::array<Utf8Glyph, 256> table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = encodeUtf8(kGlyphs[i]);
  return table;
}();

constexpr char asciiStandIn(std::uint8_t code) {
  if (code >= 32 && code <= 126) return static_cast<char>(code);
  // clang-format off
  switch (code) {
    case 0: return ' ';
    case 0xCD: return '=';
    case 0xC4: return '-';
    case 0xB3: case 0xBA: return '|';
    default: break;
  }
  // clang-format on
  // The box-drawing block: every remaining code from 0xB4 to 0xDA is a corner or junction.
  if (code >= 0xB4 && code <= 0xDA) return '+';
  return '?';
}

constexpr auto kAsciiStandIns = [] {
  std::array<char, 256> table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = asciiStandIn(static_cast<std::uint8_t>(i));
  return table;
}();

// Look-alike characters that keyboards send for glyphs of the code page.
constexpr std::pair<char32_t, std::uint8_t> kAliases[] = {
    {U'\u03B2', 0xE1},  // Greek beta for sharp s
    {U'\u03BC', 0xE6},  // Greek mu for micro sign
    {U'\u2126', 0xEA},  // ohm sign for Greek capital omega
};

// Unicode back to code, sorted by code point for a binary search. Codes 0 and
// 32-126 are left out: the blank of code 0 is the space of code 32, and ASCII is
// answered before the search.
constexpr std::size_t kReverseSize = 256 - 1 - 95 + std::size(kAliases);

constexpr auto kReverse = [] {
  std::array<std::pair<char32_t, std::uint8_t>, kReverseSize> table{};
  std::size_t n = 0;
  for (std::size_t i = 1; i < 256; ++i) {
    if (i >= 32 && i <= 126) continue;
    table[n++] = {kGlyphs[i], static_cast<std::uint8_t>(i)};
  }
  for (const auto& alias : kAliases) table[n++] = alias;
  std::sort(table.begin(), table.end());
  return table;
}();

static_assert(std::adjacent_find(kReverse.begin(), kReverse.end(),
                                 [](const auto& a, const auto& b) { return a.first == b.first; }) == kReverse.end(),
              "every glyph belongs to one code");

}  // namespace

std::string_view cp437ToUtf8(std::uint8_t code) {
  const Utf8Glyph& g = kUtf8Glyphs[code];
  return {g.bytes, g.length};
}

char cp437ToAscii(std::uint8_t code) { return kAsciiStandIns[code]; }

int cp437FromUnicode(char32_t cp) {
  if (cp >= 32 && cp <= 126) return static_cast<int>(cp);
  auto it = std::lower_bound(kReverse.begin(), kReverse.end(), cp,
                             [](const auto& entry, char32_t c) { return entry.first < c; });
  if (it == kReverse.end() || it->first != cp) return -1;
  return it->second;
}

}  // namespace trelkova
