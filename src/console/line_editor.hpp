#pragma once
// The state of one line input and the editing actions on it, with the key
// tables that turn key presses into stored characters or editing codes.
// No screen here: the editor only records which part of the line changed,
// and the keyboard draws it.
#include <cstdint>
#include <optional>

#include "console/key_press.hpp"
#include "console/text.hpp"

namespace trelkova {

inline constexpr int kMaxLineLength = 255;
// Characters typed ahead are stored this many at a time, with one rewrite.
inline constexpr int kPendingBatchLimit = 16;

// --- key tables

// What a key press means to the line editor: a character to store, or an
// editing code.
struct KeyMeaning {
  bool stored = false;
  std::uint8_t character = 0;  // when stored
  int editingCode = 0;         // when not stored
  friend bool operator==(const KeyMeaning&, const KeyMeaning&) = default;
};

// A key without a character of its own: character code 0 (Ctrl-Break is
// (0, 0)), or 224 / 240 with a scan code from the separate cursor block.
bool isExtendedKey(KeyPress key);

// fromConsole: the key came from the keyboard; false for the bytes of a
// redirected standard input, which are all character codes.
KeyMeaning keyMeaning(KeyPress key, bool fromConsole);

// The editing code of an extended key, by its scan code.
int extendedKeyCode(std::uint8_t scan);

enum class EditAction : std::uint8_t {
  wordLeft,
  breakInput,
  eraseToEnd,
  wordRight,
  nothing,  // Ctrl-J and the function keys, told apart by their insert flag effect
  toStart,
  finish,
  toEnd,
  eraseLine,
  right,
  left,
  deleteLeft,
  tab,
  toggleInsert,
  toggleKeyLabels,
  deleteAtPosition,
  bell,
};

enum class InsertFlagEffect : std::uint8_t { clears, unchanged, toggled };

struct EditingAction {
  EditAction action;
  InsertFlagEffect insertFlag;
  friend bool operator==(const EditingAction&, const EditingAction&) = default;
};

EditingAction editingAction(int editingCode);

// Letters and digits; everything else, codes above 127 included, separates words.
bool isWordCharacter(std::uint8_t code);

// --- the editor

// What the keyboard has to do besides drawing the changed part of the line.
enum class EditSignal : std::uint8_t { none, bell, toggleKeyLabels, finished, breakRequested };

// The part of the line to draw again: from firstChanged to the end, plus
// blanks over the cells the line lost (oldLength - length when shorter).
struct LineChange {
  int firstChanged;
  int oldLength;
  friend bool operator==(const LineChange&, const LineChange&) = default;
};

class LineEditor {
 public:
  const Text& buffer() const { return buffer_; }
  int length() const { return static_cast<int>(buffer_.size()); }
  int position() const { return position_; }
  bool insertMode() const { return insert_; }
  bool done() const { return done_; }
  const Text& pending() const { return pending_; }
  bool pendingFull() const { return static_cast<int>(pending_.size()) >= kPendingBatchLimit; }

  // A typed character joins the pending batch; the caller stores a full
  // batch first.
  void addPending(std::uint8_t code) { pending_.push_back(static_cast<char>(code)); }
  // Stores the pending batch at the position; bell when it was refused.
  EditSignal storePending();
  // Stores characters at the position by the mode; false (nothing stored)
  // when the line would pass 255 characters.
  bool store(TextView chars);
  // The action of an editing code, with its effect on the insert flag.
  // Pending characters must have been stored before.
  EditSignal perform(int editingCode);

  // The change since the last call, if the buffer changed.
  std::optional<LineChange> takeChange();

 private:
  void markChanged(int from);
  void removeAt(int index);

  Text buffer_;
  int position_ = 0;
  bool insert_ = false;
  bool done_ = false;
  Text pending_;
  std::optional<LineChange> change_;
};

}  // namespace trelkova
