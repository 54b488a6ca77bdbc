#pragma once
// The services the program's screens run on, and the screens themselves.
#include "console/keyboard.hpp"
#include "console/text_screen.hpp"
#include "files/program_state.hpp"
#include "files/record_files.hpp"

namespace trelkova {

struct Program {
  TextScreen& screen;
  Keyboard& keyboard;
  FileTable& files;
  ProgramVariables& variables;
};

// The entry point: title screen, then the main loop; never returns.
[[noreturn]] void runProgram(Program& program);

void showTitleScreen(Program& program);
Text showMainMenu(Program& program);
void showSelectionError(Program& program);
void browseFixedRegulators(Program& program);
void browseVariableRegulators(Program& program);

}  // namespace trelkova
