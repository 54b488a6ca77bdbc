#include "console/line_editor.hpp"

#include <gtest/gtest.h>

#include <string>

namespace trelkova {
namespace {

// Editing codes by key, as the tables give them.
constexpr int kWordLeftKey = 2, kBreakKey = 3, kEraseToEndKey = 5, kWordRightKey = 6, kBackspaceKey = 8, kTabKey = 9,
              kCtrlJKey = 10, kHomeKey = 11, kEnterKey = 13, kEndKey = 14, kInsKey = 18, kCtrlTKey = 20, kEscKey = 21,
              kRightKey = 28, kLeftKey = 29, kUpKey = 30, kDownKey = 31, kDelKey = 127;

// Types each character as an interactive key: stored at once.
void typeKeys(LineEditor& editor, std::string_view chars) {
  for (unsigned char c : chars) {
    editor.addPending(c);
    EXPECT_EQ(editor.storePending(), EditSignal::none);
  }
  (void)editor.takeChange();
}

LineEditor editorWith(std::string_view chars, int position) {
  LineEditor editor;
  typeKeys(editor, chars);
  editor.perform(kHomeKey);
  for (int i = 0; i < position; ++i) editor.perform(kRightKey);
  (void)editor.takeChange();
  return editor;
}

// --- key tables

struct KeyCase {
  KeyPress key;
  bool fromConsole;
  KeyMeaning meaning;
};

TEST(KeyMeaningTest, KeysAreStoredOrReducedToTheirEditingCode) {
  const KeyCase cases[] = {
      {{'a', 30}, true, {true, 'a', 0}},
      {{' ', 57}, true, {true, ' ', 0}},
      {{127, 14}, true, {true, 127, 0}},  // Ctrl-Backspace
      {{130, 0}, true, {true, 130, 0}},   // codes above 127 are characters
      {{224, 0}, true, {true, 224, 0}},   // 224 without a scan code is a character
      {{1, 30}, true, {true, 1, 0}},      // Ctrl-A
      {{4, 32}, true, {true, 4, 0}},      // Ctrl-D
      {{26, 44}, true, {true, 26, 0}},    // Ctrl-Z
      {{2, 48}, true, {false, 0, 2}},     // Ctrl-B
      {{3, 46}, true, {false, 0, 3}},     // Ctrl-C
      {{13, 28}, true, {false, 0, 13}},   // Enter
      {{8, 14}, true, {false, 0, 8}},     // Backspace
      {{27, 1}, true, {false, 0, 21}},    // Esc
      {{31, 12}, true, {false, 0, 31}},   // Ctrl-Underscore
      {{0, 0}, true, {false, 0, 3}},      // Ctrl-Break
      {{0, 75}, true, {false, 0, 29}},    // Left
      {{224, 75}, true, {false, 0, 29}},  // Left of the separate cursor block
      {{240, 72}, true, {false, 0, 30}},  // Up, the other prefix
      {{0, 59}, true, {false, 0, 32}},    // F1
      {{0, 134}, true, {false, 0, 43}},   // F12
      {{0, 73}, true, {false, 0, 128}},   // PgUp
      {{0, 16}, true, {false, 0, 128}},   // Alt-Q
      // Bytes of a redirected standard input are character codes only.
      {{0, 0}, false, {false, 0, 16}},
      {{224, 0}, false, {true, 224, 0}},
      {{13, 0}, false, {false, 0, 13}},
      {{10, 0}, false, {false, 0, 10}},
      {{'x', 0}, false, {true, 'x', 0}},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(keyMeaning(c.key, c.fromConsole), c.meaning)
        << "key (" << int(c.key.character) << ", " << int(c.key.scan) << ") console " << c.fromConsole;
  }
}

TEST(KeyMeaningTest, ControlCharactersFollowTheirTable) {
  const std::string stored = "\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19\x1a";
  for (int code = 1; code < 32; ++code) {
    KeyMeaning meaning = keyMeaning(KeyPress{static_cast<std::uint8_t>(code), 0}, true);
    bool shouldStore = stored.find(static_cast<char>(code)) != std::string::npos;
    EXPECT_EQ(meaning.stored, shouldStore) << "code " << code;
    if (!shouldStore) {
      EXPECT_EQ(meaning.editingCode, code == 27 ? 21 : code) << "code " << code;
    }
  }
}

TEST(ExtendedKeyTest, EveryListedScanCodeAndTheRest) {
  const std::pair<int, int> listed[] = {
      {59, 32}, {60, 33},  {61, 34},  {62, 35}, {63, 36}, {64, 37}, {65, 38},  {66, 39},  {67, 40},
      {68, 41}, {133, 42}, {134, 43}, {115, 2}, {117, 5}, {116, 6}, {71, 11},  {119, 12}, {79, 14},
      {82, 18}, {118, 26}, {77, 28},  {75, 29}, {72, 30}, {80, 31}, {83, 127},
  };
  for (auto [scan, code] : listed) EXPECT_EQ(extendedKeyCode(static_cast<std::uint8_t>(scan)), code) << scan;
  for (int scan : {1, 73, 81, 132, 141, 145, 255}) EXPECT_EQ(extendedKeyCode(static_cast<std::uint8_t>(scan)), 128);
}

TEST(EditingActionTest, ActionsAndTheirInsertFlagEffect) {
  using enum EditAction;
  using enum InsertFlagEffect;
  // clang-format off
  const std::pair<int, EditingAction> table[] = {
      {2, {wordLeft, clears}},        {3, {breakInput, clears}},       {5, {eraseToEnd, clears}},
      {6, {wordRight, clears}},       {10, {nothing, clears}},         {11, {toStart, clears}},
      {13, {finish, clears}},         {14, {toEnd, clears}},           {21, {eraseLine, clears}},
      {28, {right, clears}},          {29, {left, clears}},            {8, {deleteLeft, unchanged}},
      {9, {tab, unchanged}},          {18, {toggleInsert, toggled}},   {20, {toggleKeyLabels, unchanged}},
      {127, {deleteAtPosition, unchanged}},
      {32, {nothing, unchanged}},     {43, {nothing, unchanged}},
      {7, {bell, unchanged}},         {12, {bell, unchanged}},         {16, {bell, unchanged}},
      {26, {bell, unchanged}},        {30, {bell, unchanged}},         {31, {bell, unchanged}},
      {128, {bell, unchanged}},       {44, {bell, unchanged}},
  };
  // clang-format on
  for (const auto& [code, action] : table) EXPECT_EQ(editingAction(code), action) << "code " << code;
}

TEST(EditingActionTest, WordCharactersAreLettersAndDigitsOnly) {
  for (int code = 0; code < 256; ++code) {
    bool expected = (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
    EXPECT_EQ(isWordCharacter(static_cast<std::uint8_t>(code)), expected) << code;
  }
}

// --- the insert flag

TEST(LineEditorTest, InsertFlagIsClearedKeptOrToggledByTheKey) {
  struct Case {
    int code;
    bool insertAfter;
  };
  const Case cases[] = {
      {kWordLeftKey, false}, {kEraseToEndKey, false}, {kWordRightKey, false}, {kCtrlJKey, false}, {kHomeKey, false},
      {kEndKey, false},      {kEscKey, false},        {kRightKey, false},     {kLeftKey, false},  {kBackspaceKey, true},
      {kTabKey, true},       {kInsKey, false},        {kCtrlTKey, true},      {kDelKey, true},    {32, true},
      {kUpKey, true},        {kEnterKey, false},      {kBreakKey, false},     {128, true},
  };
  for (const Case& c : cases) {
    LineEditor editor = editorWith("abcd", 2);
    editor.perform(kInsKey);
    ASSERT_TRUE(editor.insertMode());
    editor.perform(c.code);
    EXPECT_EQ(editor.insertMode(), c.insertAfter) << "code " << c.code;
  }
}

TEST(LineEditorTest, TypedCharactersNeverChangeTheInsertFlag) {
  LineEditor editor;
  typeKeys(editor, "ab");
  EXPECT_FALSE(editor.insertMode());
  editor.perform(kInsKey);
  typeKeys(editor, "cd");
  EXPECT_TRUE(editor.insertMode());
}

TEST(LineEditorTest, InsThenXAtTheStartInsertsAndLeftReturnsToOverwrite) {
  LineEditor editor = editorWith("12", 0);
  editor.perform(kInsKey);
  typeKeys(editor, "X");
  EXPECT_EQ(editor.buffer(), "X12");
  EXPECT_EQ(editor.position(), 1);
  editor.perform(kLeftKey);
  EXPECT_FALSE(editor.insertMode());
  EXPECT_EQ(editor.position(), 0);
  typeKeys(editor, "Y");
  EXPECT_EQ(editor.buffer(), "Y12");
}

TEST(LineEditorTest, RightAtTheEndInInsertModeAddsABlankAndLeavesInsertMode) {
  LineEditor editor = editorWith("ab", 2);
  editor.perform(kInsKey);
  EXPECT_EQ(editor.perform(kRightKey), EditSignal::none);
  EXPECT_EQ(editor.buffer(), "ab ");
  EXPECT_EQ(editor.position(), 3);
  EXPECT_FALSE(editor.insertMode());
}

TEST(LineEditorTest, OverwriteReplacesAndGrowsPastTheEnd) {
  LineEditor editor = editorWith("abcd", 2);
  editor.addPending('X');
  editor.addPending('Y');
  editor.addPending('Z');
  EXPECT_EQ(editor.storePending(), EditSignal::none);
  EXPECT_EQ(editor.buffer(), "abXYZ");
  EXPECT_EQ(editor.position(), 5);
  EXPECT_EQ(editor.takeChange(), (LineChange{2, 4}));
  EXPECT_TRUE(editor.pending().empty());
}

// --- actions: (line, position, key) -> (line, position)

struct ActionCase {
  const char* line;
  int position;
  int code;
  const char* lineAfter;
  int positionAfter;
};

TEST(LineEditorTest, ActionsOnBufferAndPosition) {
  const ActionCase cases[] = {
      // Backspace
      {"abc", 0, kBackspaceKey, "bc", 0},
      {"abc", 2, kBackspaceKey, "ac", 1},
      {"abc", 3, kBackspaceKey, "ab", 2},
      {"", 0, kBackspaceKey, "", 0},
      // Del
      {"abc", 1, kDelKey, "ac", 1},
      {"abc", 3, kDelKey, "abc", 3},
      // erase to end, erase line (Esc after 123)
      {"abcdef", 2, kEraseToEndKey, "ab", 2},
      {"abc", 3, kEraseToEndKey, "abc", 3},
      {"123", 3, kEscKey, "", 0},
      // start, end, left, right (Right at the end adds a blank)
      {"abc", 2, kHomeKey, "abc", 0},
      {"abc", 1, kEndKey, "abc", 3},
      {"abc", 0, kLeftKey, "abc", 0},
      {"abc", 2, kLeftKey, "abc", 1},
      {"abc", 1, kRightKey, "abc", 2},
      {"abc", 3, kRightKey, "abc ", 4},
      {"", 0, kRightKey, " ", 1},
      // tab stops from the start of the input; blanks overwrite
      {"", 0, kTabKey, "        ", 8},
      {"abc", 3, kTabKey, "abc     ", 8},
      {"abcdefghij", 3, kTabKey, "abc     ij", 8},
      {"abcdefghij", 8, kTabKey, "abcdefgh        ", 16},
      // word left and right
      {"hello world", 11, kWordLeftKey, "hello world", 6},
      {"hello world", 6, kWordLeftKey, "hello world", 0},
      {"hello world", 5, kWordLeftKey, "hello world", 0},
      {"hello world", 8, kWordLeftKey, "hello world", 6},
      {"  ab", 2, kWordLeftKey, "  ab", 0},
      {"hello world", 0, kWordRightKey, "hello world", 6},
      {"hello world", 6, kWordRightKey, "hello world", 11},
      {"a1,b2 c3", 0, kWordRightKey, "a1,b2 c3", 3},
      {"a1,b2 c3", 2, kWordRightKey, "a1,b2 c3", 3},
      {"x\xe9y", 0, kWordRightKey, "x\xe9y", 2},  // codes above 127 separate words
      {"x\xe9y", 3, kWordLeftKey, "x\xe9y", 2},
      // nothing, ignored, bell keys
      {"abc", 1, kCtrlJKey, "abc", 1},
      {"abc", 1, 32, "abc", 1},
      {"abc", 1, kUpKey, "abc", 1},
      {"abc", 1, kDownKey, "abc", 1},
      {"abc", 1, kCtrlTKey, "abc", 1},
  };
  for (const ActionCase& c : cases) {
    LineEditor editor = editorWith(c.line, c.position);
    editor.perform(c.code);
    EXPECT_EQ(editor.buffer(), c.lineAfter) << "\"" << c.line << "\" at " << c.position << ", code " << c.code;
    EXPECT_EQ(editor.position(), c.positionAfter) << "\"" << c.line << "\" at " << c.position << ", code " << c.code;
  }
}

TEST(LineEditorTest, TabInInsertModeInsertsTheBlanks) {
  LineEditor editor = editorWith("abcdef", 3);
  editor.perform(kInsKey);
  editor.perform(kTabKey);
  EXPECT_EQ(editor.buffer(), "abc     def");
  EXPECT_EQ(editor.position(), 8);
}

TEST(LineEditorTest, SignalsOfTheKeys) {
  // clang-format off
  const std::pair<int, EditSignal> cases[] = {
      {kUpKey, EditSignal::bell},     {kDownKey, EditSignal::bell},  {7, EditSignal::bell},
      {12, EditSignal::bell},        {128, EditSignal::bell},      {32, EditSignal::none},
      {41, EditSignal::none},        {43, EditSignal::none},       {kCtrlTKey, EditSignal::toggleKeyLabels},
      {kEnterKey, EditSignal::finished}, {kBreakKey, EditSignal::breakRequested},
  };
  // clang-format on
  for (auto [code, signal] : cases) {
    LineEditor editor = editorWith("abc", 1);
    EXPECT_EQ(editor.perform(code), signal) << "code " << code;
    EXPECT_EQ(editor.buffer(), "abc");
    EXPECT_FALSE(editor.takeChange()) << "code " << code;
  }
}

TEST(LineEditorTest, EnterFinishesWhereThePositionIs) {
  LineEditor editor = editorWith("abc", 1);
  EXPECT_EQ(editor.perform(kEnterKey), EditSignal::finished);
  EXPECT_TRUE(editor.done());
  EXPECT_EQ(editor.position(), 1);
}

TEST(LineEditorTest, BreakMovesToTheEndOfTheLine) {
  LineEditor editor = editorWith("abc", 1);
  EXPECT_EQ(editor.perform(kBreakKey), EditSignal::breakRequested);
  EXPECT_EQ(editor.position(), 3);
}

// --- the change to draw again

TEST(LineEditorTest, ChangesGiveTheFirstChangedPositionAndTheLengthBefore) {
  struct Case {
    const char* line;
    int position;
    int code;
    LineChange change;
  };
  const Case cases[] = {
      {"abc", 0, kBackspaceKey, {0, 3}},   {"abc", 2, kBackspaceKey, {1, 3}}, {"abcdef", 2, kEraseToEndKey, {2, 6}},
      {"abc", 1, kEscKey, {0, 3}},         {"abc", 1, kDelKey, {1, 3}},       {"abc", 3, kRightKey, {3, 3}},
      {"abcdefghij", 3, kTabKey, {3, 10}},
  };
  for (const Case& c : cases) {
    LineEditor editor = editorWith(c.line, c.position);
    editor.perform(c.code);
    EXPECT_EQ(editor.takeChange(), c.change) << c.line << " code " << c.code;
    EXPECT_FALSE(editor.takeChange());
  }
  for (int code : {kHomeKey, kEndKey, kLeftKey, kWordLeftKey, kWordRightKey, kInsKey}) {
    LineEditor editor = editorWith("ab cd", 2);
    editor.perform(code);
    EXPECT_FALSE(editor.takeChange()) << "code " << code;
  }
}

// --- the 255 limit

TEST(LineEditorTest, TheLineTakesAtMost255Characters) {
  LineEditor editor;
  EXPECT_TRUE(editor.store(std::string(255, 'x')));
  EXPECT_FALSE(editor.store("y"));
  editor.addPending('y');
  EXPECT_EQ(editor.storePending(), EditSignal::bell);
  EXPECT_TRUE(editor.pending().empty());
  EXPECT_EQ(editor.perform(kRightKey), EditSignal::bell);
  EXPECT_EQ(editor.perform(kTabKey), EditSignal::bell);
  EXPECT_EQ(editor.buffer(), std::string(255, 'x'));
  EXPECT_EQ(editor.position(), 255);
}

TEST(LineEditorTest, ABatchThatDoesNotFitIsRefusedWhole) {
  struct Case {
    int length;
    int position;
    bool insert;
    int batch;
    bool stored;
  };
  const Case cases[] = {
      {250, 250, false, 5, true},   {250, 250, false, 6, false}, {255, 250, false, 5, true},
      {255, 253, false, 3, false},  {254, 0, true, 1, true},     {254, 0, true, 2, false},
      {240, 240, false, 16, false}, {239, 239, false, 16, true},
  };
  for (const Case& c : cases) {
    LineEditor editor = editorWith(std::string(static_cast<std::size_t>(c.length), 'a'), c.position);
    if (c.insert) editor.perform(kInsKey);
    for (int i = 0; i < c.batch; ++i) editor.addPending('b');
    EXPECT_EQ(editor.storePending(), c.stored ? EditSignal::none : EditSignal::bell)
        << c.length << " " << c.position << " " << c.batch;
    int grown = c.insert ? c.length + c.batch : std::max(c.length, c.position + c.batch);
    int expectedLength = c.stored ? grown : c.length;
    EXPECT_EQ(editor.length(), expectedLength);
    EXPECT_EQ(editor.position(), c.stored ? c.position + c.batch : c.position);
    EXPECT_EQ(editor.takeChange().has_value(), c.stored);
  }
}

TEST(LineEditorTest, PendingBatchIsFullAtSixteen) {
  LineEditor editor;
  for (int i = 0; i < 15; ++i) editor.addPending('a');
  EXPECT_FALSE(editor.pendingFull());
  editor.addPending('a');
  EXPECT_TRUE(editor.pendingFull());
  EXPECT_EQ(editor.length(), 0);
  editor.storePending();
  EXPECT_EQ(editor.buffer(), std::string(16, 'a'));
  EXPECT_FALSE(editor.pendingFull());
}

}  // namespace
}  // namespace trelkova
