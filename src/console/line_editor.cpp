#include "console/line_editor.hpp"

#include <algorithm>
#include <array>

namespace trelkova {

namespace {

constexpr int kStoredCharacter = -1;

// Character codes 0-31 typed as characters: stored in the line, or the
// editing code they stand for.
constexpr std::array<int, 32> kControlCharacterTable{
    16,                // 0: a zero byte of redirected standard input
    kStoredCharacter,  // 1 Ctrl-A
    2,                 // 2 Ctrl-B
    3,                 // 3 Ctrl-C
    kStoredCharacter,  // 4 Ctrl-D
    5,                 // 5 Ctrl-E
    6,                 // 6 Ctrl-F
    7,                 // 7 Ctrl-G
    8,                 // 8 Backspace
    9,                 // 9 Tab
    10,                // 10 Ctrl-J
    11,                // 11 Ctrl-K
    12,                // 12 Ctrl-L
    13,                // 13 Enter
    14,                // 14 Ctrl-N
    kStoredCharacter,  // 15 Ctrl-O
    kStoredCharacter,  // 16 Ctrl-P
    kStoredCharacter,  // 17 Ctrl-Q
    18,                // 18 Ctrl-R
    kStoredCharacter,  // 19 Ctrl-S
    20,                // 20 Ctrl-T
    21,                // 21 Ctrl-U
    kStoredCharacter,  // 22 Ctrl-V
    kStoredCharacter,  // 23 Ctrl-W
    kStoredCharacter,  // 24 Ctrl-X
    kStoredCharacter,  // 25 Ctrl-Y
    kStoredCharacter,  // 26 Ctrl-Z
    21,                // 27 Esc
    28,                // 28 Ctrl-Backslash
    29,                // 29 Ctrl-]
    30,                // 30 Ctrl-^
    31,                // 31 Ctrl-Underscore
};

struct ExtendedKey {
  std::uint8_t scan;
  int editingCode;
};

// Searched in this order; a scan code not listed gives 128.
// clang-format off
constexpr std::array<ExtendedKey, 25> kExtendedKeyTable{{
    {59, 32},  {60, 33},  {61, 34},  {62, 35},  {63, 36},   // F1-F5
    {64, 37},  {65, 38},  {66, 39},  {67, 40},  {68, 41},   // F6-F10
    {133, 42}, {134, 43},                                   // F11, F12
    {115, 2},                                               // Ctrl-Left
    {117, 5},                                               // Ctrl-End
    {116, 6},                                               // Ctrl-Right
    {71, 11},                                               // Home
    {119, 12},                                              // Ctrl-Home
    {79, 14},                                               // End
    {82, 18},                                               // Ins
    {118, 26},                                              // Ctrl-PgDn
    {77, 28},                                               // Right
    {75, 29},                                               // Left
    {72, 30},                                               // Up
    {80, 31},                                               // Down
    {83, 127},                                              // Del
}};
// clang-format on
constexpr int kOtherExtendedKey = 128;

struct EditingEntry {
  int editingCode;
  EditingAction action;
};

using enum EditAction;
using enum InsertFlagEffect;

constexpr std::array<EditingEntry, 16> kEditingTable{{
    {2, {wordLeft, clears}},
    {3, {breakInput, clears}},
    {5, {eraseToEnd, clears}},
    {6, {wordRight, clears}},
    {10, {nothing, clears}},
    {11, {toStart, clears}},
    {13, {finish, clears}},
    {14, {toEnd, clears}},
    {21, {eraseLine, clears}},
    {28, {right, clears}},
    {29, {left, clears}},
    {8, {deleteLeft, unchanged}},
    {9, {tab, unchanged}},
    {18, {toggleInsert, toggled}},
    {20, {toggleKeyLabels, unchanged}},
    {127, {deleteAtPosition, unchanged}},
}};
constexpr int kFirstFunctionKeyCode = 32;  // F1
constexpr int kLastFunctionKeyCode = 43;   // F12

}  // namespace

bool isExtendedKey(KeyPress key) {
  return key.character == 0 || ((key.character == 224 || key.character == 240) && key.scan != 0);
}

int extendedKeyCode(std::uint8_t scan) {
  for (const ExtendedKey& key : kExtendedKeyTable) {
    if (key.scan == scan) return key.editingCode;
  }
  return kOtherExtendedKey;
}

KeyMeaning keyMeaning(KeyPress key, bool fromConsole) {
  if (fromConsole) {
    // Ctrl-Break is the same as Ctrl-C.
    if (key.character == 0 && key.scan == 0) return KeyMeaning{false, 0, 3};
    if (isExtendedKey(key)) return KeyMeaning{false, 0, extendedKeyCode(key.scan)};
  }
  if (key.character >= 32) return KeyMeaning{true, key.character, 0};
  int code = kControlCharacterTable[key.character];
  if (code == kStoredCharacter) return KeyMeaning{true, key.character, 0};
  return KeyMeaning{false, 0, code};
}

EditingAction editingAction(int editingCode) {
  for (const EditingEntry& entry : kEditingTable) {
    if (entry.editingCode == editingCode) return entry.action;
  }
  if (editingCode >= kFirstFunctionKeyCode && editingCode <= kLastFunctionKeyCode) {
    return {nothing, unchanged};
  }
  return {bell, unchanged};
}

bool isWordCharacter(std::uint8_t code) {
  return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}

void LineEditor::markChanged(int from) {
  if (change_) {
    change_->firstChanged = std::min(change_->firstChanged, from);
  } else {
    change_ = LineChange{from, length()};
  }
}

std::optional<LineChange> LineEditor::takeChange() {
  std::optional<LineChange> taken = change_;
  change_.reset();
  return taken;
}

void LineEditor::removeAt(int index) {
  markChanged(index);
  buffer_.erase(static_cast<std::size_t>(index), 1);
}

bool LineEditor::store(TextView chars) {
  int k = static_cast<int>(chars.size());
  if (k == 0) return true;
  int newLength = insert_ ? length() + k : std::max(length(), position_ + k);
  if (newLength > kMaxLineLength) return false;
  markChanged(position_);
  auto at = static_cast<std::size_t>(position_);
  if (insert_) {
    buffer_.insert(at, chars);
  } else {
    buffer_.replace(at, std::min(chars.size(), buffer_.size() - at), chars);
  }
  position_ += k;
  return true;
}

EditSignal LineEditor::storePending() {
  if (pending_.empty()) return EditSignal::none;
  bool stored = store(pending_);
  pending_.clear();
  return stored ? EditSignal::none : EditSignal::bell;
}

EditSignal LineEditor::perform(int editingCode) {
  EditingAction what = editingAction(editingCode);
  if (what.insertFlag == clears) insert_ = false;
  if (what.insertFlag == toggled) insert_ = !insert_;

  auto at = [this](int i) { return static_cast<std::uint8_t>(buffer_[static_cast<std::size_t>(i)]); };
  switch (what.action) {
    case wordLeft:
      while (position_ > 0 && !isWordCharacter(at(position_ - 1))) --position_;
      while (position_ > 0 && isWordCharacter(at(position_ - 1))) --position_;
      return EditSignal::none;
    case wordRight:
      while (position_ < length() && isWordCharacter(at(position_))) ++position_;
      while (position_ < length() && !isWordCharacter(at(position_))) ++position_;
      return EditSignal::none;
    case breakInput:
      position_ = length();
      return EditSignal::breakRequested;
    case eraseToEnd:
      if (position_ < length()) {
        markChanged(position_);
        buffer_.resize(static_cast<std::size_t>(position_));
      }
      return EditSignal::none;
    case nothing:
      return EditSignal::none;
    case toStart:
      position_ = 0;
      return EditSignal::none;
    case toEnd:
      position_ = length();
      return EditSignal::none;
    case finish:
      done_ = true;
      return EditSignal::finished;
    case eraseLine:
      if (length() > 0) {
        markChanged(0);
        buffer_.clear();
      }
      position_ = 0;
      return EditSignal::none;
    case right:
      if (position_ < length()) {
        ++position_;
        return EditSignal::none;
      }
      // At the end a blank is stored, as the space bar would.
      return store(" ") ? EditSignal::none : EditSignal::bell;
    case left:
      if (position_ > 0) --position_;
      return EditSignal::none;
    case deleteLeft:
      if (position_ > 0) {
        --position_;
        removeAt(position_);
      } else if (length() > 0) {
        removeAt(0);
      }
      return EditSignal::none;
    case tab: {
      // Tab stops count from the start of the input, not the screen column.
      Text blanks(static_cast<std::size_t>(8 - position_ % 8), ' ');
      return store(blanks) ? EditSignal::none : EditSignal::bell;
    }
    case toggleInsert:
      return EditSignal::none;
    case toggleKeyLabels:
      return EditSignal::toggleKeyLabels;
    case deleteAtPosition:
      if (position_ < length()) removeAt(position_);
      return EditSignal::none;
    case bell:
      return EditSignal::bell;
  }
  return EditSignal::none;
}

}  // namespace trelkova
