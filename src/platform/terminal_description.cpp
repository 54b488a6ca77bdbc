#include "platform/terminal_description.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <optional>
#include <string_view>

#include "platform/colour_depth.hpp"

// The terminfo library's header defines many short macros (lines, columns,
// clear, ...): it comes last, and only the functions are used.
#include <term.h>

namespace trelkova {

namespace {

// SGR colour offsets of PC colours 0-7 (black, blue, green, cyan, red, magenta,
// brown, white): the ANSI colour numbers terminfo's setaf and setab take.
constexpr std::array<int, 8> ansiColour = {0, 4, 2, 6, 1, 5, 3, 7};

// Padding ($<5>, $<2*/>) is for terminals of another age: the strings are
// compared and sent without it.
std::string withoutPadding(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<') {
      std::size_t end = s.find('>', i);
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

// The loaded entry's string capability, nullptr when it has none.
const char* loadedString(const char* name) {
  const char* s = tigetstr(name);
  // The library's answer for a name that is no string capability is (char*)-1.
  // NOLINTNEXTLINE(performance-no-int-to-ptr): that marker is the library's API
  return s == reinterpret_cast<const char*>(-1) ? nullptr : s;
}

bool loadedFlag(const char* name) { return tigetflag(name) > 0; }

int loadedNumber(const char* name) {
  const int n = tigetnum(name);
  return n < 0 ? -1 : n;
}

// The loaded entry's parameterised string with these parameters filled in.
std::string loadedInstance(const char* name, int a, int b) {
  const char* s = loadedString(name);
  if (s == nullptr) return {};
  char* filled = tiparm(s, a, b);
  return filled ? std::string(filled) : std::string();
}

std::string stringOf(const char* name) {
  const char* s = loadedString(name);
  return s ? withoutPadding(s) : std::string();
}

bool entryHas(const char* name, std::string_view expected) { return stringOf(name) == expected; }

bool instanceIs(const char* name, int a, int b, std::string_view expected) {
  if (!loadedString(name)) return false;
  return withoutPadding(loadedInstance(name, a, b)) == expected;
}

// The SGR parameters of a string that is one SGR sequence ("\E[31m" gives
// "31"); empty where it is something else.
std::string sgrParameters(const std::string& s) {
  if (s.size() < 4 || s.compare(0, 2, "\x1b[") != 0 || s.back() != 'm') return {};
  std::string params = s.substr(2, s.size() - 3);
  for (char c : params) {
    if ((c < '0' || c > '9') && c != ';') return {};
  }
  return params;
}

void readColours(TerminalCapabilities& caps) {
  const int colours = loadedNumber("colors");
  caps.colours = ColourSupport::none;
  caps.foregroundParameters = {};
  caps.backgroundParameters = {};
  if (colours < 8 || !loadedString("setaf") || !loadedString("setab")) return;
  const int foregrounds = colours >= 16 ? 16 : 8;
  for (int n = 0; n < 16; ++n) {
    if (n >= foregrounds) break;
    const int ansi = ansiColour[static_cast<std::size_t>(n & 7)] + (n & 8);
    std::string params = sgrParameters(withoutPadding(loadedInstance("setaf", ansi, 0)));
    if (params.empty()) {
      if (n < 8) return;  // not even the eight in a form that combines
      break;
    }
    caps.foregroundParameters[static_cast<std::size_t>(n)] = params;
  }
  for (int n = 0; n < 8; ++n) {
    std::string params =
        sgrParameters(withoutPadding(loadedInstance("setab", ansiColour[static_cast<std::size_t>(n)], 0)));
    if (params.empty()) {
      caps.foregroundParameters = {};
      return;
    }
    caps.backgroundParameters[static_cast<std::size_t>(n)] = params;
  }
  caps.colours = caps.foregroundParameters[15].empty() ? ColourSupport::eight : ColourSupport::sixteen;
  caps.bold = entryHas("bold", "\x1b[1m");
}

// Leaves the terminfo library with no terminal loaded.
void forgetLoadedEntry() {
  if (cur_term) {
    TERMINAL* loaded = set_curterm(nullptr);
    del_curterm(loaded);
  }
}

// The capabilities of the loaded entry; none where its cursor addressing or
// its reset is of a form the renderer does not write.
std::optional<TerminalCapabilities> capabilitiesOfLoadedEntry() {
  TerminalCapabilities caps;
  // Cursor addressing in the one form the renderer writes, or nothing at all.
  if (!instanceIs("cup", 4, 9, "\x1b[5;10H")) return std::nullopt;
  const std::string reset = stringOf("sgr0");
  if (reset.find("\x1b[m") == std::string::npos && reset.find("\x1b[0m") == std::string::npos) return std::nullopt;

  caps.omittedParameters = false;
  caps.home = entryHas("home", "\x1b[H");
  caps.cursorUpBy = instanceIs("cuu", 3, 0, "\x1b[3A");
  caps.cursorDownBy = instanceIs("cud", 3, 0, "\x1b[3B");
  caps.cursorForwardBy = instanceIs("cuf", 3, 0, "\x1b[3C");
  caps.cursorBackwardBy = instanceIs("cub", 3, 0, "\x1b[3D");
  caps.cursorUpOne = entryHas("cuu1", "\x1b[A");
  caps.cursorForwardOne = entryHas("cuf1", "\x1b[C");
  caps.reverseIndex = entryHas("ri", "\x1bM");
  caps.lineFeedDown = entryHas("cud1", "\n") || entryHas("ind", "\n");
  caps.backspaceLeft = entryHas("cub1", "\b");
  caps.columnAbsolute = instanceIs("hpa", 9, 0, "\x1b[10G");
  caps.pendingWrap = loadedFlag("xenl");

  caps.backgroundColourErase = loadedFlag("bce");
  caps.eraseCharacters = instanceIs("ech", 5, 0, "\x1b[5X");
  caps.eraseLine = entryHas("el", "\x1b[K");
  caps.clearScreen = stringOf("clear");
  caps.clearGoesHome = caps.clearScreen.rfind("\x1b[H", 0) == 0;
  caps.scrollRegion = instanceIs("csr", 0, 23, "\x1b[1;24r") && caps.lineFeedDown;
  caps.regionResetShort = false;

  readColours(caps);
  caps.blink = entryHas("blink", "\x1b[5m");
  caps.reverse = entryHas("rev", "\x1b[7m");
  caps.resetAttributes = reset;

  caps.cursorHidden = stringOf("civis");
  caps.cursorNormal = stringOf("cnorm");
  caps.cursorVeryVisible = stringOf("cvvis");
  if (caps.cursorVeryVisible == caps.cursorNormal) caps.cursorVeryVisible.clear();
  caps.cursorStyles = instanceIs("Ss", 4, 0, "\x1b[4 q");
  caps.cursorStyleReset = stringOf("Se");
  if (caps.cursorStyles && caps.cursorStyleReset.empty()) caps.cursorStyleReset = "\x1b[0 q";

  caps.keypadOn = stringOf("smkx");
  caps.keypadOff = stringOf("rmkx");
  caps.bellSequence = stringOf("bel");
  return caps;
}

// What the loaded entry declares about its colours beyond the sixteen of caps.
ColourDeclarations loadedColourDeclarations(const TerminalCapabilities& caps) {
  ColourDeclarations declared;
  declared.count = loadedNumber("colors");
  declared.palette = caps.colours;
  declared.paletteForegrounds = caps.foregroundParameters;
  declared.paletteBackgrounds = caps.backgroundParameters;
  const bool setsRgb = loadedString("setrgbf") && loadedString("setrgbb");
  declared.rgb = loadedFlag("RGB") || loadedNumber("RGB") > 0 || loadedString("RGB") || setsRgb;
  auto sgrOf = [](const char* name, int a, int b = 0, int c = 0) {
    const char* s = loadedString(name);
    char* filled = s ? tiparm(s, a, b, c) : nullptr;
    return filled ? sgrParameters(withoutPadding(filled)) : std::string();
  };
  for (std::size_t n = 0; n < 16; ++n) {
    const Rgb rgb = pcPalette[n];
    declared.entryForegrounds[n] = sgrOf("setaf", pcPaletteEntries[n]);
    if (setsRgb) declared.rgbForegrounds[n] = sgrOf("setrgbf", rgb.red, rgb.green, rgb.blue);
    if (n >= 8) continue;
    declared.entryBackgrounds[n] = sgrOf("setab", pcPaletteEntries[n]);
    if (setsRgb) declared.rgbBackgrounds[n] = sgrOf("setrgbb", rgb.red, rgb.green, rgb.blue);
  }
  return declared;
}

TerminalDescription describeEntry(const char* term) {
  TerminalDescription description;
  if (!term || !*term) return description;
  description.name = term;

  forgetLoadedEntry();
  // The entry only: the terminal's size comes from the terminal itself, so
  // the library is given a descriptor that is no terminal.
  const int quiet = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  int status = 0;
  const int loaded = setupterm(term, quiet >= 0 ? quiet : STDERR_FILENO, &status);
  if (quiet >= 0) ::close(quiet);
  if (loaded != 0 || status != 1) {
    forgetLoadedEntry();
    return description;  // unknown, or no database: the built-in family
  }

  description.known = true;
  description.lookup = loadedString;
  if (!loadedString("cup")) {
    description.cannotAddressCursor = true;
    return description;
  }
  std::optional<TerminalCapabilities> caps = capabilitiesOfLoadedEntry();
  if (!caps) {
    description.cannotAddressCursor = true;
    return description;
  }
  description.caps = std::move(*caps);
  return description;
}

}  // namespace

TerminalDescription describeTerminal(const char* term, const ColourEnvironment& environment) {
  TerminalDescription description = describeEntry(term);
  if (description.cannotAddressCursor) return description;
  // The entry is still loaded where it is known.
  const ColourDeclarations declared =
      description.known ? loadedColourDeclarations(description.caps) : builtinColourDeclarations();
  useColours(description.caps, chooseColours(declared, environment));
  return description;
}

}  // namespace trelkova
