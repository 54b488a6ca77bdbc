#include "e2e/colour_forms.hpp"

#include <string>

#include "e2e/harness/pc_colours.hpp"

namespace trelkova::e2e {

namespace {

std::string describe(const ShownColour& c) {
  switch (c.kind) {
    case ShownColour::terminalDefault:
      return "the default colour";
    case ShownColour::paletteEntry: {
      std::string text = "palette entry " + std::to_string(c.entry);
      if (c.entry < 16) return text;
      const ColourValue v = xtermPaletteColour(c.entry);
      return text + " (" + std::to_string(v.red) + "," + std::to_string(v.green) + "," + std::to_string(v.blue) + ")";
    }
    case ShownColour::direct:
      return "direct " + std::to_string(c.value.red) + "," + std::to_string(c.value.green) + "," +
             std::to_string(c.value.blue);
  }
  return "?";
}

// Why the colour is not PC colour `pc` in the form; empty when it is.
std::string problemOf(const ShownColour& shown, int pc, ColourForm form) {
  if (pc < 0) return describe(shown) + " is no PC colour";
  const auto n = static_cast<std::size_t>(pc);
  switch (form) {
    case ColourForm::themePalette:
      if (shown.kind == ShownColour::paletteEntry && shown.entry < 16) return {};
      break;
    case ColourForm::palette256:
      // The entry; its colour is the xterm palette's (libvterm's own table for 16-255 differs).
      if (shown.kind == ShownColour::paletteEntry && shown.entry == kPaletteEntries256[n]) return {};
      break;
    case ColourForm::direct:
      if (shown.kind == ShownColour::direct && shown.value == kVgaColours[n]) return {};
      break;
  }
  return "PC colour " + std::to_string(pc) + " shown as " + describe(shown);
}

}  // namespace

::testing::AssertionResult coloursShownAs(const PtySession& s, ColourForm form) {
  std::string problems;
  int count = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const TerminalCell c = s.cell(row, column);
      std::string problem = problemOf(c.backgroundShown, c.background, form);
      if (!problem.empty()) problem = "background " + problem + "; ";
      if (c.character != U' ') {
        std::string fg = problemOf(c.foregroundShown, c.foreground, form);
        if (!fg.empty()) problem += "foreground " + fg + "; ";
        if (c.bold) problem += "bold; ";
      }
      if (!problem.empty() && ++count <= 12) {
        problems += "  " + std::to_string(row) + "," + std::to_string(column) + ": " + problem + "\n";
      }
    }
  }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << count << " cells not in the form wanted:\n" << problems << s.screenDump();
}

::testing::AssertionResult noColoursShown(const PtySession& s) {
  int count = 0;
  std::string first;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const TerminalCell c = s.cell(row, column);
      if (c.backgroundShown.kind == ShownColour::terminalDefault && c.bold == false && c.reverse == false &&
          (c.character == U' ' || c.foregroundShown.kind == ShownColour::terminalDefault)) {
        continue;
      }
      if (count++ == 0) first = std::to_string(row) + "," + std::to_string(column);
    }
  }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << count << " cells have a colour or rendition of their own, the first at "
                                       << first << "\n"
                                       << s.screenDump();
}

}  // namespace trelkova::e2e
