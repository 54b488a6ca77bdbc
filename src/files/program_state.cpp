#include "files/program_state.hpp"

#include "runtime/call_place.hpp"
#include "runtime/runtime_error.hpp"

namespace trelkova {

void resetProgramState(FileTable& files, ProgramVariables& variables) {
  if (!atTopLevel()) raiseRuntimeError(errIllegalFunctionCall);
  files.closeAllFiles();
  // A fresh value gives the texts' storage back, not only their contents.
  variables = ProgramVariables{};
  // The call stack and the error state need no setting up again: a failure
  // ends the run, and nothing is pending on the stack at the top level.
}

}  // namespace trelkova
