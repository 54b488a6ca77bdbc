#pragma once
// The description of the terminal this process runs on: the entry TERM names,
// read from the terminfo database, and the colours COLORTERM, NO_COLOR and a
// window of GNU screen leave it.
#include "terminal/colour_depth.hpp"
#include "terminal/terminal_description.hpp"

namespace trelkova {

// COLORTERM, NO_COLOR and STY/TMUX as this process's environment has them.
ColourEnvironment colourEnvironmentOfProcess();

// Reads the entry of the terminal named term (nullptr or empty: none) and
// describes it; the built-in family where no entry is read.
TerminalDescription readTerminalDescription(const char* term, const ColourEnvironment& environment = {});

}  // namespace trelkova
