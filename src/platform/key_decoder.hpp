#pragma once
// Terminal input bytes to PC keyboard pairs (character code, scan code).
//
// A pure state machine: it is fed bytes and told the time, and never reads a
// clock or a file descriptor. The reader of the terminal uses it like this:
//
//   KeyDecoder decoder;
//   std::vector<KeyPress> keys;
//   for (;;) {
//     wait for input at most until decoder.deadline() (forever when empty);
//     if bytes came: for each byte decoder.feed(byte, now, keys);
//     else:          decoder.tick(now, keys);
//     hand keys over to the type-ahead queue, keys.clear();
//   }
//
// What it makes of the bytes:
//   - 127 and 8 are Backspace (8, 14); 13 Enter (13, 28); 9 Tab (9, 15);
//     other bytes 1-31 their Ctrl-letter characters with the scan code of the
//     letter key (Ctrl-A is (1, 30)); 32-126 themselves with scan code 0.
//     Byte 0 (Ctrl-Space) is dropped: no terminal key is Ctrl-Break (0, 0).
//   - ESC [ and ESC O sequences of the xterm family, with the modifier
//     parameter m = 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta taken as Alt), become
//     extended keys (0, scan) with the PC scan codes: cursor keys, Home, End,
//     PgUp, PgDn, Ins, Del, F1-F12, and their Shift, Ctrl and Alt forms. Where
//     several modifiers are held Alt wins over Ctrl and Ctrl over Shift, as on
//     the PC; Shift with a cursor-block key gives the plain key. Also the Linux
//     console's ESC [ [ A..E (F1-F5), rxvt's ESC [ 7 ~ / 8 ~ (Home/End), ESC [ a..d
//     (Shift-arrows) and ESC O a..d (Ctrl-arrows), and the application keypad
//     ESC O j..y / M (its characters and Enter).
//   - Shift-Tab (0, 15) is ESC [ Z and ESC TAB.
//   - ESC followed within the wait by a printable key is that key with Alt:
//     (0, the PC Alt scan code), letters in either case (Alt-A is (0, 30)),
//     digits 120-129, punctuation by its key (Alt-; is (0, 39)). ESC followed by
//     Backspace is Alt-Backspace (0, 14), by Enter Alt-Enter (0, 28), by a space a
//     space. ESC ESC is an Esc key, the second ESC starting afresh. A bare ESC [ or
//     ESC O with nothing after it is Alt-[ (0, 26) or Alt-O (0, 24).
//   - A lone ESC, with no byte within kEscapeWaitMs, is Esc (27, 1).
//   - A UTF-8 character becomes its code page 437 code (130 for e acute, 156 for
//     the pound sign, ...) when that code is above 127; otherwise it is dropped,
//     so that a typed arrow glyph never acts as the control key of the same code.
//     Malformed UTF-8 is dropped.
//   - An unknown or malformed escape sequence is dropped whole; an overlong
//     parameter string is swallowed up to its final byte. A control byte or a
//     non-ASCII byte in the middle of a sequence ends it unread and is then taken
//     on its own (an ESC there starts a new sequence).
//   - A sequence or character that stays incomplete for kSequenceWaitMs is
//     dropped. Every byte restarts the wait.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "console/key_press.hpp"

namespace trelkova {

class KeyDecoder {
 public:
  // How long an ESC waits for a following byte before it is the Esc key.
  static constexpr std::int64_t kEscapeWaitMs = 30;
  // How long a begun sequence or UTF-8 character waits for its next byte before
  // it is given up. Longer than the Esc wait, so that a sequence split over a
  // slow link does not leak its tail as typed keys.
  static constexpr std::int64_t kSequenceWaitMs = 100;

  // Takes one byte that arrived at nowMs (a monotonic clock in milliseconds) and
  // appends the keys it completes to out. Any wait that ran out before nowMs is
  // settled first, as tick would have.
  void feed(std::uint8_t byte, std::int64_t nowMs, std::vector<KeyPress>& out);
  void feed(std::string_view bytes, std::int64_t nowMs, std::vector<KeyPress>& out);

  // Settles a wait that has run out by nowMs: a lone ESC becomes Esc, an
  // incomplete sequence is dropped. Does nothing before the deadline.
  void tick(std::int64_t nowMs, std::vector<KeyPress>& out);

  // When tick must be called, while something is pending.
  std::optional<std::int64_t> deadline() const;
  bool pending() const { return state_ != State::ground; }

  // Forgets anything half-received (after the terminal was given back and taken
  // again, for instance).
  void reset() { state_ = State::ground; }

 private:
  enum class State : std::uint8_t { ground, escape, csi, linuxFunction, ss3, utf8 };

  void takeGround(std::uint8_t byte, std::vector<KeyPress>& out);
  void takeEscape(std::uint8_t byte, std::vector<KeyPress>& out);
  void takeSequence(std::uint8_t byte, std::vector<KeyPress>& out);
  void takeLinuxFunction(std::uint8_t byte, std::vector<KeyPress>& out);
  void takeUtf8(std::uint8_t byte, std::vector<KeyPress>& out);
  void startSequence(State state);
  void startUtf8(std::uint8_t lead, bool afterEscape);
  void finishSequence(std::uint8_t finalByte, std::vector<KeyPress>& out);
  void expire(std::vector<KeyPress>& out);

  State state_ = State::ground;
  std::int64_t lastByteMs_ = 0;

  // The parameter bytes of the sequence being received, capped; a longer string
  // is remembered only as overflowed and the sequence dropped at its end.
  static constexpr std::size_t kMaxParameterBytes = 16;
  std::array<char, kMaxParameterBytes> parameters_{};
  std::uint8_t parameterLength_ = 0;
  bool parameterOverflow_ = false;
  bool hasIntermediates_ = false;

  // The UTF-8 character being received.
  char32_t codePoint_ = 0;
  std::uint8_t continuationsLeft_ = 0;
  std::uint8_t nextLow_ = 0x80, nextHigh_ = 0xBF;  // range of the next byte
  bool utf8AfterEscape_ = false;
};

}  // namespace trelkova
