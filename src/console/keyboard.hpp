#pragma once
// Keyboard input: the line editor behind readLine, key polling, and the text
// operations the screens apply to what was typed.
#include "console/key_source.hpp"
#include "console/text.hpp"
#include "console/text_screen.hpp"

namespace trelkova {

class Keyboard {
 public:
  Keyboard(TextScreen& screen, KeySource& source);

  // Writes the prompt at the cursor, edits one line there and returns the one
  // text item read from it; asks again below after "Redo from start".
  // Ctrl-C / Ctrl-Break end the run through endOnBreak; the end of redirected
  // input raises error 62.
  Text readLine(TextView prompt);

  // The waiting key as a text ("" when none, 1 character, or 0 and the scan
  // code), never waiting while the screen keeps changing. At the end of
  // redirected input the run ends in order (endProgram).
  Text pollKey();

  // For the end sequence.
  void discardWaiting();
  // One key, not echoed, its value unused (waits; returns at end of input).
  void waitAnyKey();

  KeySource& source() { return source_; }

 private:
  TextScreen& screen_;
  KeySource& source_;
  std::uint64_t lastIdleRevision_ = ~std::uint64_t{0};
};

Text toUpper(TextView s);
Text leftChars(TextView s, int n);  // error 5 for n < 0
bool textEquals(TextView a, TextView b);

}  // namespace trelkova
