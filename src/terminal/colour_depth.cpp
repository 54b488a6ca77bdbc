#include "terminal/colour_depth.hpp"

#include <algorithm>
#include <string_view>

namespace trelkova {

// The table of the header's comment.
static_assert(kPcPaletteEntries ==
              std::array<int, 16>{16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231});

namespace {

bool allGiven(const auto& parameters) {
  return std::none_of(parameters.begin(), parameters.end(), [](const std::string& p) { return p.empty(); });
}

// ISO 8613-6 direct colour with semicolons, the form every direct-colour
// terminal takes (COLORTERM promises no more): 38;2;r;g;b, 48;2;r;g;b.
std::string directForm(int selector, Rgb colour) {
  return std::to_string(selector) + ";2;" + std::to_string(colour.red) + ";" + std::to_string(colour.green) + ";" +
         std::to_string(colour.blue);
}

}  // namespace

ColourChoice chooseColours(const ColourDeclarations& declared, const ColourEnvironment& environment) {
  ColourChoice choice;
  // no-color.org: set and not empty.
  if (environment.noColor != nullptr && *environment.noColor != '\0') return choice;
  if (declared.palette == ColourSupport::none) return choice;  // a terminal without colours

  const std::string_view colorTerm = environment.colorTerm && !environment.gnuScreenWindow ? environment.colorTerm : "";
  if (declared.rgb || colorTerm == "truecolor" || colorTerm == "24bit") {
    choice.colours = ColourSupport::direct;
    const bool entryForm = allGiven(declared.rgbForegrounds) && allGiven(declared.rgbBackgrounds);
    for (std::size_t n = 0; n < 16; ++n) {
      choice.foregrounds[n] = entryForm ? declared.rgbForegrounds[n] : directForm(38, kPcPalette[n]);
      if (n < 8) choice.backgrounds[n] = entryForm ? declared.rgbBackgrounds[n] : directForm(48, kPcPalette[n]);
    }
    return choice;
  }
  if (declared.count >= 256 && allGiven(declared.entryForegrounds) && allGiven(declared.entryBackgrounds)) {
    return {ColourSupport::palette256, declared.entryForegrounds, declared.entryBackgrounds};
  }
  return {declared.palette, declared.paletteForegrounds, declared.paletteBackgrounds};
}

ColourDeclarations builtinColourDeclarations() {
  const TerminalCapabilities builtin;
  ColourDeclarations declared;
  declared.count = 16;
  declared.palette = builtin.colours;
  declared.paletteForegrounds = builtin.foregroundParameters;
  declared.paletteBackgrounds = builtin.backgroundParameters;
  return declared;
}

void useColours(TerminalCapabilities& caps, const ColourChoice& choice) {
  caps.colours = choice.colours;
  caps.foregroundParameters = choice.foregrounds;
  caps.backgroundParameters = choice.backgrounds;
}

}  // namespace trelkova
