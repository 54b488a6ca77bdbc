#include "console/keyboard.hpp"

#include <optional>

#include "console/line_editor.hpp"
#include "console/line_on_screen.hpp"
#include "console/text_item.hpp"
#include "runtime/runtime_error.hpp"

namespace trelkova {

namespace {

CursorShape waitingCursor(const LineEditor& editor) {
  return editor.insertMode() ? CursorShape::halfBlock : CursorShape::underline;
}

void storePending(TextScreen& screen, LineEditor& editor, LineOnScreen& shown) {
  if (editor.pending().empty()) return;
  EditSignal signal = editor.storePending();
  shown.show(editor, editor.takeChange());
  if (signal == EditSignal::bell) screen.beep();
}

// Edits one line from the cursor until Enter; the cursor is left on the
// editing position's cell.
Text editLine(TextScreen& screen, KeySource& source) {
  LineEditor editor;
  LineOnScreen shown(screen);
  const bool fromConsole = source.isConsole();
  for (;;) {
    if (!source.keyWaiting()) {
      storePending(screen, editor, shown);
      screen.flush(waitingCursor(editor));
    }
    std::optional<KeyPress> key = source.waitKey();
    if (!key) raiseRuntimeError(errInputPastEndOfFile);
    KeyMeaning meaning = keyMeaning(*key, fromConsole);
    if (meaning.stored) {
      if (editor.pendingFull()) storePending(screen, editor, shown);
      editor.addPending(meaning.character);
      continue;
    }
    storePending(screen, editor, shown);
    EditSignal signal = editor.perform(meaning.editingCode);
    shown.show(editor, editor.takeChange());
    switch (signal) {
      case EditSignal::none:
        break;
      case EditSignal::bell:
        screen.beep();
        break;
      case EditSignal::toggleKeyLabels:
        screen.toggleKeyLabels();
        break;
      case EditSignal::finished:
        return editor.buffer();
      case EditSignal::breakRequested:
        endOnBreak();
    }
  }
}

Text keyText(KeyPress key) {
  if (!isExtendedKey(key)) return Text(1, static_cast<char>(key.character));
  Text text(1, '\0');
  text.push_back(static_cast<char>(key.scan));
  return text;
}

}  // namespace

Keyboard::Keyboard(TextScreen& screen, KeySource& source) : screen_(screen), source_(source) {}

Text Keyboard::readLine(TextView prompt) {
  for (;;) {
    screen_.writeUnchecked(prompt);
    Text line = editLine(screen_, source_);
    screen_.screenNewLine();
    if (screen_.outputRedirected()) {
      // A copy of the entered line on the redirected output, with its line
      // end, so that it reads as a transcript of the session. The echo
      // itself went to the screen.
      screen_.writeUnchecked(line);
      screen_.newLine();
    }
    TextItem item = readTextItem(line);
    if (item.acceptable) return std::move(item.text);
    screen_.newLine();
    screen_.writeText("Redo from start", true);
  }
}

Text Keyboard::pollKey() {
  if (!source_.isConsole()) {
    // A redirected standard input is read byte by byte, waiting for each.
    screen_.flush();
    std::optional<KeyPress> key = source_.waitKey();
    if (!key) endProgram();
    return Text(1, static_cast<char>(key->character));
  }
  if (!source_.keyWaiting()) {
    screen_.flush();
    if (screen_.revision() != lastIdleRevision_) {
      lastIdleRevision_ = screen_.revision();
      return Text();
    }
    // Nothing changed since the last empty poll, and nothing but a key can
    // change it: wait for the key instead of spinning.
  }
  std::optional<KeyPress> key = source_.waitKey();
  if (!key) endProgram();
  return keyText(*key);
}

void Keyboard::discardWaiting() { source_.discardWaiting(); }

void Keyboard::waitAnyKey() {
  screen_.flush();
  (void)source_.waitKey();
}

}  // namespace trelkova
