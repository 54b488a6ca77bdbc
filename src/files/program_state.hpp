#pragma once
// The program-level variables and the reset at the top of every main-loop
// pass that closes the files and empties the variables.
#include "console/text.hpp"
#include "files/record_files.hpp"

namespace trelkova {

struct ProgramVariables {
  Text titleReply;
  Text selectionText;
  double selectionValue = 0;
};

// Closes every record file and returns every variable to its initial value
// (texts empty, numbers 0). Only runProgram itself may call it: anywhere
// else it raises 5. The screen and the keyboard are not touched.
void resetProgramState(FileTable& files, ProgramVariables& variables);

}  // namespace trelkova
