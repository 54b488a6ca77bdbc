#pragma once
// The key strings of a terminal's terminfo entry, as the PC keys they name.
//
// Covered: the cursor keys, Home, End, Ins, Del, PgUp, PgDn and their Shift,
// Alt and Ctrl forms (kLFT, kLFT3 .. kLFT7, ...), Find and Select (sent for Home
// and End), F1-F63 (F13 and up by the usual numbering: 13-24 Shift, 25-36
// Ctrl, 37-48 Ctrl-Shift, 49-60 Alt, 61-63 Alt-Shift), keypad Enter, Shift-Tab,
// the keypad's + - * / , (kpADD, ...) and its digit keys (ka1 .. kc3, kp1 ..,
// kpZRO, kpDOT) when they send a cursor key's sequence. With several modifiers
// the PC's one wins: Alt before Ctrl before Shift; Shift with a cursor-block
// key is the plain key.
//
// Left out: strings that do not begin with ESC or are a single byte (kbs, for
// instance: Backspace stays 127 and 8), the keypad's digit keys in their
// application form ESC O p..y (entries disagree on the layout the names ka1 ..
// kc3 follow; the decoder reads the forms themselves), and keys that the PC keyboard
// does not have (Help, Do, mouse, ...): their bytes keep the decoder's own
// reading.
#include <functional>
#include <string_view>
#include <vector>

#include "terminal/key_decoder.hpp"

namespace trelkova {

// lookup(capability) is the entry's string for a capability name, or nullptr
// when the entry has none; (char*)-1, which the terminfo library gives for a
// name that is not a string capability, counts as none.
std::vector<TerminalKeyString> terminfoKeyStrings(const std::function<const char*(const char*)>& lookup);

// The key decoder's set-up for a described terminal: its key strings, and the
// cursor keys in application mode exactly when the keypad string sent at the
// start (smkx) sets that mode (DECCKM, ESC [ ? 1 h).
KeyDecoderSetup terminfoKeySetup(const std::function<const char*(const char*)>& lookup, std::string_view keypadOn);

}  // namespace trelkova
