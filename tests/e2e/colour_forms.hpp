#pragma once
// How the terminal was told each cell's colour: in the theme's own sixteen,
// in the 256-colour palette's nearest entries, or in the VGA's values.
#include <cstdint>

#include <gtest/gtest.h>

#include "e2e/harness/pty_session.hpp"

namespace trelkova::e2e {

enum class ColourForm : std::uint8_t { themePalette, palette256, direct };

// Every cell of the 80 x 25 screen shows a PC colour in the given form (the
// foreground of blanks aside), and none is bold.
::testing::AssertionResult coloursShownAs(const PtySession& session, ColourForm form);
// No cell has a colour, bold or reverse video of its own.
::testing::AssertionResult noColoursShown(const PtySession& session);

}  // namespace trelkova::e2e
