#include "platform/terminfo_keys.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace trelkova {
namespace {

constexpr KeyPress extended(std::uint8_t scan) { return {0, scan}; }

// The cursor block by the stem of its modified capabilities (kUP, kUP5, ...),
// with the stem of its plain capability and its PC codes.
struct CursorBlockKey {
  const char* plainName;
  const char* stem;
  std::uint8_t plain, ctrl, alt;
};
// clang-format off
constexpr CursorBlockKey kCursorBlock[] = {
    {"kcuu1", "UP", 72, 141, 152},  {"kcud1", "DN", 80, 145, 160},
    {"kcuf1", "RIT", 77, 116, 157}, {"kcub1", "LFT", 75, 115, 155},
    {"khome", "HOM", 71, 119, 151}, {"kend", "END", 79, 117, 159},
    {"kich1", "IC", 82, 146, 162},  {"kdch1", "DC", 83, 147, 163},
    {"kpp", "PRV", 73, 132, 153},   {"knp", "NXT", 81, 118, 161},
};
// clang-format on

// xterm's modifier digits on the stems: 3 Alt, 4 Alt-Shift, 5 Ctrl,
// 6 Ctrl-Shift, 7 Ctrl-Alt; no digit is Shift.
enum class Held : std::uint8_t { none, shift, ctrl, alt };
struct ModifierSuffix {
  const char* suffix;
  Held held;
};
// clang-format off
constexpr ModifierSuffix kSuffixes[] = {
    {"", Held::shift}, {"3", Held::alt}, {"4", Held::alt},
    {"5", Held::ctrl}, {"6", Held::ctrl}, {"7", Held::alt},
};
// clang-format on

// F1-F12: plain, Shift, Ctrl, Alt.
struct FunctionKey {
  std::uint8_t plain, shift, ctrl, alt;
};
constexpr FunctionKey kFunctionKeys[] = {
    {59, 84, 94, 104},  {60, 85, 95, 105},  {61, 86, 96, 106},    {62, 87, 97, 107},
    {63, 88, 98, 108},  {64, 89, 99, 109},  {65, 90, 100, 110},   {66, 91, 101, 111},
    {67, 92, 102, 112}, {68, 93, 103, 113}, {133, 135, 137, 139}, {134, 136, 138, 140},
};

// kf1..kf63: twelve keys to a modifier, in the order plain, Shift, Ctrl,
// Ctrl-Shift, Alt, Alt-Shift.
constexpr Held kFunctionRows[] = {Held::none, Held::shift, Held::ctrl, Held::ctrl, Held::alt, Held::alt};
constexpr int kLastFunctionKey = 63;

struct NamedKey {
  const char* name;
  KeyPress key;
};
// clang-format off
constexpr NamedKey kOtherKeys[] = {
    {"kfnd", extended(71)},  // Find, where terminals send Home
    {"kslt", extended(79)},  // Select, where they send End
    {"kent", {13, 28}},
    {"kcbt", extended(15)},
    {"kpADD", {'+', 0}}, {"kpSUB", {'-', 0}}, {"kpMUL", {'*', 0}}, {"kpDIV", {'/', 0}},
    {"kpCMA", {',', 0}},
};
// clang-format on

// The keypad keys that are cursor keys without Num Lock, as those; in the
// application form ESC O p..y they are left to the decoder. The middle key
// (kb2, kp5) is no key without Num Lock.
// clang-format off
constexpr NamedKey kKeypadPositions[] = {
    {"ka1", extended(71)}, {"ka2", extended(72)}, {"ka3", extended(73)},
    {"kb1", extended(75)}, {"kb3", extended(77)},
    {"kc1", extended(79)}, {"kc2", extended(80)}, {"kc3", extended(81)},
    {"kp7", extended(71)}, {"kp8", extended(72)}, {"kp9", extended(73)},
    {"kp4", extended(75)}, {"kp6", extended(77)},
    {"kp1", extended(79)}, {"kp2", extended(80)}, {"kp3", extended(81)},
    {"kpZRO", extended(82)}, {"kpDOT", extended(83)},
};
// clang-format on

bool isApplicationKeypadForm(std::string_view s) {
  return s.size() == 3 && s[0] == '\x1b' && s[1] == 'O' && s[2] >= 'j' && s[2] <= 'y';
}

}  // namespace

std::vector<TerminalKeyString> terminfoKeyStrings(const std::function<const char*(const char*)>& lookup) {
  std::vector<TerminalKeyString> keys;
  auto add = [&](const std::string& name, KeyPress key, bool keypadPosition = false) {
    const char* s = lookup(name.c_str());
    // NOLINTNEXTLINE(performance-no-int-to-ptr): (char*)-1 is the terminfo library's "no string capability"
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return;
    const std::string_view bytes(s);
    // One byte, or not an escape sequence: a plain key's byte, which stays
    // that key.
    if (bytes.size() < 2 || bytes[0] != '\x1b') return;
    if (keypadPosition && isApplicationKeypadForm(bytes)) return;
    keys.push_back({std::string(bytes), key});
  };

  // The plain keys first: where an entry gives two names the same string, the
  // first one is read.
  for (const auto& k : kCursorBlock) add(k.plainName, extended(k.plain));
  for (int n = 1; n <= kLastFunctionKey; ++n) {
    const FunctionKey& f = kFunctionKeys[(n - 1) % 12];
    const std::uint8_t codes[] = {f.plain, f.shift, f.ctrl, f.alt};
    add("kf" + std::to_string(n), extended(codes[static_cast<int>(kFunctionRows[(n - 1) / 12])]));
  }
  for (const auto& k : kCursorBlock)
    for (const auto& m : kSuffixes) {
      const std::uint8_t code = m.held == Held::alt ? k.alt : m.held == Held::ctrl ? k.ctrl : k.plain;
      add(std::string("k") + k.stem + m.suffix, extended(code));
    }
  for (const auto& k : kOtherKeys) add(k.name, k.key);
  for (const auto& k : kKeypadPositions) add(k.name, k.key, true);
  return keys;
}

}  // namespace trelkova
