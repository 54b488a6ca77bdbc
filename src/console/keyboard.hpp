#pragma once
// Keyboard input: the line input behind readLine (edited by the line editor,
// drawn by the line on screen), and key polling.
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

}  // namespace trelkova
