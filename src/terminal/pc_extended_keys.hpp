#pragma once
// The PC's extended keys and the scan code each delivers alone and with Shift,
// Ctrl or Alt: one table for every reader of terminal keys.
#include <cstdint>

#include "console/key_press.hpp"

namespace trelkova {

// clang-format off
enum class ExtendedKey : std::uint8_t {
  up, down, right, left, home, end, pageUp, pageDown, insert, del,
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
};
// clang-format on

struct ExtendedKeyCodes {
  std::uint8_t plain, shift, ctrl, alt;
};

// Indexed by ExtendedKey. Shift with a cursor-block key is the plain key.
inline constexpr ExtendedKeyCodes kExtendedKeyCodes[] = {
    {72, 72, 141, 152},    // Up
    {80, 80, 145, 160},    // Down
    {77, 77, 116, 157},    // Right
    {75, 75, 115, 155},    // Left
    {71, 71, 119, 151},    // Home
    {79, 79, 117, 159},    // End
    {73, 73, 132, 153},    // PgUp
    {81, 81, 118, 161},    // PgDn
    {82, 82, 146, 162},    // Ins
    {83, 83, 147, 163},    // Del
    {59, 84, 94, 104},     // F1
    {60, 85, 95, 105},     // F2
    {61, 86, 96, 106},     // F3
    {62, 87, 97, 107},     // F4
    {63, 88, 98, 108},     // F5
    {64, 89, 99, 109},     // F6
    {65, 90, 100, 110},    // F7
    {66, 91, 101, 111},    // F8
    {67, 92, 102, 112},    // F9
    {68, 93, 103, 113},    // F10
    {133, 135, 137, 139},  // F11
    {134, 136, 138, 140},  // F12
};

// The one modifier the PC keyboard gives a key.
enum class HeldModifier : std::uint8_t { none, shift, ctrl, alt };

constexpr const ExtendedKeyCodes& extendedKeyCodes(ExtendedKey key) { return kExtendedKeyCodes[static_cast<int>(key)]; }

// The pair the PC delivers for the key with the modifier held.
constexpr KeyPress extendedKeyPress(ExtendedKey key, HeldModifier held = HeldModifier::none) {
  const ExtendedKeyCodes& codes = extendedKeyCodes(key);
  switch (held) {
    case HeldModifier::shift:
      return {0, codes.shift};
    case HeldModifier::ctrl:
      return {0, codes.ctrl};
    case HeldModifier::alt:
      return {0, codes.alt};
    default:
      return {0, codes.plain};
  }
}

// F1 .. F12 by number.
constexpr ExtendedKey functionKey(int number) {
  return static_cast<ExtendedKey>(static_cast<int>(ExtendedKey::f1) + number - 1);
}

}  // namespace trelkova
