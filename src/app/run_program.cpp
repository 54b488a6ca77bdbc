#include "app/program.hpp"
#include "console/number_parse.hpp"
#include "runtime/call_place.hpp"
#include "runtime/runtime_error.hpp"

namespace trelkova {

namespace {

// The fixed location a failure report names for each call of the top level:
// code block, then the position of the call within it.
constexpr CallPlace kStartClear{0x0001, 0x0008};
constexpr CallPlace kTitleScreen{0x0001, 0x0011};
constexpr CallPlace kLoopReset{0x0002, 0x0006};
constexpr CallPlace kMainMenu{0x0002, 0x000D};
constexpr CallPlace kSelectionParse{0x0002, 0x0017};
constexpr CallPlace kFixedPages{0x0002, 0x0026};
constexpr CallPlace kAdjustablePages{0x0002, 0x0034};
constexpr CallPlace kQuitClear{0x0002, 0x0042};
constexpr CallPlace kQuitEnd{0x0002, 0x0047};
constexpr CallPlace kSelectionNotice{0x0002, 0x0050};

}  // namespace

void runProgram(Program& program) {
  setCallPlace(kStartClear);
  program.screen.clearScreen();
  {
    ScreenCall call(kTitleScreen);
    showTitleScreen(program);
  }

  for (;;) {
    setCallPlace(kLoopReset);
    resetProgramState(program.files, program.variables);
    {
      ScreenCall call(kMainMenu);
      program.variables.selectionText = showMainMenu(program);
    }
    setCallPlace(kSelectionParse);
    program.variables.selectionValue = parseNumber(program.variables.selectionText);

    const double selection = program.variables.selectionValue;
    if (selection == 1) {
      ScreenCall call(kFixedPages);
      browseFixedRegulators(program);
    } else if (selection == 2) {
      ScreenCall call(kAdjustablePages);
      browseVariableRegulators(program);
    } else if (selection == 3) {
      setCallPlace(kQuitClear);
      program.screen.clearScreen();
      setCallPlace(kQuitEnd);
      endProgram();
    } else {
      ScreenCall call(kSelectionNotice);
      showSelectionError(program);
    }
  }
}

}  // namespace trelkova
