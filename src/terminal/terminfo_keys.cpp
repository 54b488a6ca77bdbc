#include "terminal/terminfo_keys.hpp"

#include <cstdint>
#include <string>
#include <string_view>

#include "terminal/pc_extended_keys.hpp"

namespace trelkova {
namespace {

constexpr KeyPress extended(std::uint8_t scan) { return {0, scan}; }

using Key = ExtendedKey;
using Held = HeldModifier;

// The cursor block by the stem of its modified capabilities (kUP, kUP5, ...),
// with the stem of its plain capability.
struct CursorBlockKey {
  const char* plainName;
  const char* stem;
  Key key;
};
// clang-format off
constexpr CursorBlockKey kCursorBlock[] = {
    {"kcuu1", "UP", Key::up},     {"kcud1", "DN", Key::down},
    {"kcuf1", "RIT", Key::right}, {"kcub1", "LFT", Key::left},
    {"khome", "HOM", Key::home},  {"kend", "END", Key::end},
    {"kich1", "IC", Key::insert}, {"kdch1", "DC", Key::del},
    {"kpp", "PRV", Key::pageUp},  {"knp", "NXT", Key::pageDown},
};
// clang-format on

// xterm's modifier digits on the stems: 3 Alt, 4 Alt-Shift, 5 Ctrl,
// 6 Ctrl-Shift, 7 Ctrl-Alt; no digit is Shift.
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
    {"kfnd", extendedKeyPress(Key::home)},  // Find, where terminals send Home
    {"kslt", extendedKeyPress(Key::end)},   // Select, where they send End
    {"kent", {13, 28}},
    {"kcbt", extended(15)},
    {"kpADD", {'+', 0}}, {"kpSUB", {'-', 0}}, {"kpMUL", {'*', 0}}, {"kpDIV", {'/', 0}},
    {"kpCMA", {',', 0}},
};
// clang-format on

// The keypad keys that are cursor keys without Num Lock, as those; in the
// application form ESC O p..y they are left to the decoder. The middle key
// (kb2, kp5) is no key without Num Lock.
struct KeypadPosition {
  const char* name;
  Key key;
};
// clang-format off
constexpr KeypadPosition kKeypadPositions[] = {
    {"ka1", Key::home}, {"ka2", Key::up},   {"ka3", Key::pageUp},
    {"kb1", Key::left}, {"kb3", Key::right},
    {"kc1", Key::end},  {"kc2", Key::down}, {"kc3", Key::pageDown},
    {"kp7", Key::home}, {"kp8", Key::up},   {"kp9", Key::pageUp},
    {"kp4", Key::left}, {"kp6", Key::right},
    {"kp1", Key::end},  {"kp2", Key::down}, {"kp3", Key::pageDown},
    {"kpZRO", Key::insert}, {"kpDOT", Key::del},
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
  for (const auto& k : kCursorBlock) add(k.plainName, extendedKeyPress(k.key));
  for (int n = 1; n <= kLastFunctionKey; ++n)
    add("kf" + std::to_string(n), extendedKeyPress(functionKey(1 + (n - 1) % 12), kFunctionRows[(n - 1) / 12]));
  for (const auto& k : kCursorBlock)
    for (const auto& m : kSuffixes) add(std::string("k") + k.stem + m.suffix, extendedKeyPress(k.key, m.held));
  for (const auto& k : kOtherKeys) add(k.name, k.key);
  for (const auto& k : kKeypadPositions) add(k.name, extendedKeyPress(k.key), true);
  return keys;
}

KeyDecoderSetup terminfoKeySetup(const std::function<const char*(const char*)>& lookup, std::string_view keypadOn) {
  KeyDecoderSetup setup;
  setup.terminalKeys = terminfoKeyStrings(lookup);
  setup.applicationCursorKeys = keypadOn.find("\x1b[?1h") != std::string_view::npos;
  return setup;
}

}  // namespace trelkova
