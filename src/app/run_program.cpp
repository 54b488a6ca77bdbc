#include "app/program.hpp"
#include "console/number_parse.hpp"
#include "runtime/call_place.hpp"
#include "runtime/runtime_error.hpp"

namespace trelkova {

namespace {

// The fixed location a failure report names for each call of the top level:
// code block, then the position of the call within it.
constexpr CallPlace startClear{0x0001, 0x0008};
constexpr CallPlace titleScreen{0x0001, 0x0011};
constexpr CallPlace loopReset{0x0002, 0x0006};
constexpr CallPlace mainMenu{0x0002, 0x000D};
constexpr CallPlace selectionParse{0x0002, 0x0017};
constexpr CallPlace fixedPages{0x0002, 0x0026};
constexpr CallPlace adjustablePages{0x0002, 0x0034};
constexpr CallPlace quitClear{0x0002, 0x0042};
constexpr CallPlace quitEnd{0x0002, 0x0047};
constexpr CallPlace selectionNotice{0x0002, 0x0050};

}  // namespace

void runProgram(Program& program) {
  setCallPlace(startClear);
  program.screen.clearScreen();
  {
    ScreenCall call(titleScreen);
    showTitleScreen(program);
  }

  for (;;) {
    setCallPlace(loopReset);
    resetProgramState(program.files, program.variables);
    {
      ScreenCall call(mainMenu);
      program.variables.selectionText = showMainMenu(program);
    }
    setCallPlace(selectionParse);
    program.variables.selectionValue = parseNumber(program.variables.selectionText);

    const double selection = program.variables.selectionValue;
    if (selection == 1) {
      ScreenCall call(fixedPages);
      browseFixedRegulators(program);
    } else if (selection == 2) {
      ScreenCall call(adjustablePages);
      browseVariableRegulators(program);
    } else if (selection == 3) {
      setCallPlace(quitClear);
      program.screen.clearScreen();
      setCallPlace(quitEnd);
      endProgram();
    } else {
      ScreenCall call(selectionNotice);
      showSelectionError(program);
    }
  }
}

}  // namespace trelkova
