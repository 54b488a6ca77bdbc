// The renderer against a real terminal emulator: frames made from the input
// are encoded for a terminal of the input's size and capabilities and fed to
// libvterm, which must then show every wanted cell (glyph, colours, blink) of
// the part of the screen that fits.
//
// Input: rows (1-50), columns (1-132), a capability variant, the glyph set,
// then frames: a count of cell writes, each a row, a column, a code and an
// attribute; 0xFF as the count fills the whole screen with the next attribute.
#include <vterm.h>

#include <cstdint>
#include <string>

#include "fuzz_support.hpp"
#include "terminal/colour_depth.hpp"
#include "terminal/cp437.hpp"
#include "terminal/terminal_renderer.hpp"

namespace {

using namespace trelkova;

constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The capability sets the terminals tried differ by: the built-in family, and
// one described terminal with each of their differences alone or together.
// Bit 128 takes the colours from the 256-colour palette (38;5;n), with bit 4
// direct colour (38;2;r;g;b), as a terminal's entry and COLORTERM choose them.
TerminalCapabilities variant(std::uint8_t v) {
  TerminalCapabilities caps;
  if (v & 128) {
    ColourDeclarations declared = builtinColourDeclarations();
    declared.count = 256;
    for (std::size_t n = 0; n < 16; ++n) {
      const std::string entry = std::to_string(kPcPaletteEntries[n]);
      declared.entryForegrounds[n] = "38;5;" + entry;
      if (n < 8) declared.entryBackgrounds[n] = "48;5;" + entry;
    }
    useColours(caps, chooseColours(declared, ColourEnvironment{v & 4 ? "truecolor" : nullptr}));
    v &= static_cast<std::uint8_t>(~4);
  }
  if (v & 1) caps.omittedParameters = false;
  if (v & 2) caps.backgroundColourErase = false;
  if (v & 4) {
    caps.colours = ColourSupport::eight;
    for (int n = 8; n < 16; ++n) caps.foregroundParameters[static_cast<std::size_t>(n)].clear();
  }
  if (v & 8) caps.eraseCharacters = caps.columnAbsolute = false;
  if (v & 16) caps.scrollRegion = false;
  if (v & 32) caps.cursorUpBy = caps.cursorDownBy = caps.cursorForwardBy = caps.cursorBackwardBy = false;
  if (v & 64) {
    caps.colours = ColourSupport::none;
    caps.foregroundParameters = {};
    caps.backgroundParameters = {};
  }
  return caps;
}

// The PC colour a cell shows: of the terminal's sixteen, of the palette
// entries that stand for them, or of their direct values.
int pcColour(const VTermColor& colour) {
  if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16) {
    return kAnsiToPc[colour.indexed.idx & 7] + (colour.indexed.idx & 8);
  }
  for (std::size_t n = 0; n < 16; ++n) {
    if (VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx == kPcPaletteEntries[n]
                                        : Rgb{colour.rgb.red, colour.rgb.green, colour.rgb.blue} == kPcPalette[n]) {
      return static_cast<int>(n);
    }
  }
  return -1;
}

// What is wrong with one shown cell; nullptr when nothing.
const char* cellProblem(const VTermScreenCell& got, Cell want, const TerminalCapabilities& caps, GlyphSet glyphs) {
  const bool blank = want.code == 0 || want.code == 32;
  const char32_t shown = got.chars[0] == 0 ? U' ' : static_cast<char32_t>(got.chars[0]);
  if (blank) {
    if (shown != U' ') return "a blank shows a glyph";
  } else if (glyphs == GlyphSet::ascii) {
    if (shown != static_cast<char32_t>(static_cast<unsigned char>(cp437ToAscii(want.code)))) return "wrong stand-in";
  } else if (cp437FromUnicode(shown) != want.code) {
    return "wrong glyph";
  }
  if (caps.colours != ColourSupport::none) {
    if (pcColour(got.bg) != ((want.attribute >> 4) & 7)) return "wrong background";
    if (!blank && pcColour(got.fg) != (want.attribute & 15)) return "wrong foreground";
  }
  if (!blank && caps.blink && (got.attrs.blink != 0) != ((want.attribute & 0x80) != 0)) return "wrong blink";
  return nullptr;
}

void checkShown(VTermScreen* screen, const CellGrid& grid, TerminalSize size, const TerminalCapabilities& caps,
                GlyphSet glyphs, const std::string& sent) {
  for (int r = 1; r <= std::min(size.rows, kScreenRows); ++r) {
    for (int c = 1; c <= std::min(size.columns, kScreenColumns); ++c) {
      const Cell want = grid[static_cast<std::size_t>(cellIndex(r, c))];
      VTermScreenCell got{};
      vterm_screen_get_cell(screen, VTermPos{r - 1, c - 1}, &got);
      const char* problem = cellProblem(got, want, caps, glyphs);
      if (!problem) continue;
      fuzzing::describeFailure = [&] {
        std::fprintf(stderr, "cell %d,%d of %dx%d: code %d attribute %02x, shown U+%04X: %s\nframes sent:", r, c,
                     size.rows, size.columns, want.code, want.attribute, static_cast<unsigned>(got.chars[0]), problem);
        for (unsigned char b : sent) {
          if (b >= 32 && b < 127) {
            std::fputc(b, stderr);
          } else {
            std::fprintf(stderr, "\\x%02x", b);
          }
        }
        std::fputc('\n', stderr);
      };
      FUZZ_CHECK(problem == nullptr);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::ByteReader in(data, size);
  const TerminalSize terminal{1 + in.byte() % 50, 1 + in.byte() % 132};
  const TerminalCapabilities caps = variant(in.byte());
  const GlyphSet glyphs = in.byte() & 1 ? GlyphSet::ascii : GlyphSet::utf8;

  VTerm* vterm = vterm_new(terminal.rows, terminal.columns);
  vterm_set_utf8(vterm, 1);
  VTermScreen* screen = vterm_obtain_screen(vterm);
  vterm_screen_reset(screen, 1);
  // An eight-colour terminal shows a bright foreground as its colour with bold.
  vterm_state_set_bold_highbright(vterm_obtain_state(vterm), caps.colours == ColourSupport::eight ? 1 : 0);

  TerminalPicture picture;
  std::string sent;  // every frame so far, for the report of a finding
  CellGrid grid;
  grid.fill(Cell{32, 0x07});
  for (int frame = 0; frame < 64 && !in.empty(); ++frame) {
    const std::uint8_t writes = in.byte();
    if (writes == 0xFF) {
      grid.fill(Cell{32, in.byte()});
    } else {
      for (int k = 0; k < writes % 32; ++k) {
        const int row = 1 + in.byte() % kScreenRows;
        const int column = 1 + in.byte() % kScreenColumns;
        const std::uint8_t code = in.byte();
        grid[static_cast<std::size_t>(cellIndex(row, column))] = Cell{code, in.byte()};
      }
    }
    std::string bytes;
    encodeFrame(picture, grid, 1 + in.byte() % 25, 1 + in.byte() % 81, CursorShape::hidden,
                TerminalView{terminal, glyphs, caps, {}}, bytes);
    vterm_input_write(vterm, bytes.data(), bytes.size());
    sent += bytes;
    sent += "\n--- next frame: ";
    checkShown(screen, grid, terminal, caps, glyphs, sent);
  }
  vterm_free(vterm);
  return 0;
}
