// The renderer this project had before its one-pass rewrite, kept here only
// so that bench/render_bench.cpp measures both in one run at the same colour
// depth. It is not part of the program. It shares the picture's types with
// platform/terminal_renderer.hpp and lives in namespace trelkova::baseline.
#include "baseline_renderer.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string_view>

#include "terminal/cp437.hpp"

namespace trelkova::baseline {

namespace {

constexpr int kUnderlineStyle = 4;
constexpr int kBlockStyle = 2;

constexpr std::size_t at(int row, int column) {
  return static_cast<std::size_t>(row) * kScreenColumns + static_cast<std::size_t>(column);
}

// ---- cells as the terminal shows them

Cell visibleForm(Cell c, const TerminalCapabilities& caps) {
  if (!caps.blink) c.attribute &= 0x7F;
  if (caps.colours == ColourSupport::none) c.attribute = static_cast<std::uint8_t>((c.attribute & 0x80) | 0x07);
  if (c.code == 0 || c.code == 32) return Cell{32, static_cast<std::uint8_t>(c.attribute & 0x70)};
  return c;
}
bool isBlank(Cell c) { return c.code == 32; }
int backgroundOf(Cell c) { return (c.attribute >> 4) & 7; }
int foregroundOf(Cell c) { return c.attribute & 15; }
bool blinks(Cell c) { return (c.attribute & 0x80) != 0; }
Cell blankIn(int background) { return Cell{32, static_cast<std::uint8_t>(background << 4)}; }

// The background most blanks of these cells want; none when no cell is blank.
std::optional<int> mostCommonBlankBackground(const Cell* cells, int count) {
  std::array<int, 8> counts{};
  for (int i = 0; i < count; ++i) {
    if (isBlank(cells[i])) ++counts[static_cast<std::size_t>(backgroundOf(cells[i]))];
  }
  auto most = std::max_element(counts.begin(), counts.end());
  if (*most == 0) return std::nullopt;
  return static_cast<int>(most - counts.begin());
}

struct Geometry {
  int rows;     // visible rows of the 80 x 25 screen
  int columns;  // visible columns
  TerminalSize terminal;
  GlyphSet glyphs;
  const TerminalCapabilities& caps;
};

// The same over whole rows of the screen; black where none is blank, since
// then any background serves.
int fillBackground(const CellGrid& want, int firstRow, int endRow, const Geometry& geometry) {
  std::array<int, 8> counts{};
  for (int r = firstRow; r < endRow; ++r) {
    for (int c = 0; c < geometry.columns; ++c) {
      if (isBlank(want[at(r, c)])) ++counts[static_cast<std::size_t>(backgroundOf(want[at(r, c)]))];
    }
  }
  return static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

bool isAsciiGlyph(Cell c, GlyphSet glyphs) {
  return isBlank(c) || glyphs == GlyphSet::ascii || cp437ToUtf8(c.code).size() == 1;
}

void appendGlyph(std::string& out, Cell c, GlyphSet glyphs) {
  if (isBlank(c)) {
    out += ' ';
  } else if (glyphs == GlyphSet::ascii) {
    out += cp437ToAscii(c.code);
  } else {
    out += cp437ToUtf8(c.code);
  }
}

// ---- numbers and cursor movement

void appendNumber(std::string& out, int n) {
  std::array<char, 12> digits{};
  auto end = std::to_chars(digits.data(), digits.data() + digits.size(), n).ptr;
  out.append(digits.data(), end);
}

// A count of 1 is left out where the terminal takes the short form.
void appendCsi(std::string& out, int n, char final, const TerminalCapabilities& caps) {
  out += "\x1b[";
  const bool shortForm =
      caps.omittedParameters || (final == 'A' && caps.cursorUpOne) || (final == 'C' && caps.cursorForwardOne);
  if (n != 1 || !shortForm) appendNumber(out, n);
  out += final;
}

void appendCup(std::string& out, int row, int column, const TerminalCapabilities& caps) {
  if (row == 0 && column == 0 && caps.home) {
    out += "\x1b[H";
    return;
  }
  out += "\x1b[";
  if (row != 0 || !caps.omittedParameters) appendNumber(out, row + 1);
  if (column != 0 || !caps.omittedParameters) {
    out += ';';
    appendNumber(out, column + 1);
  }
  out += 'H';
}

void appendRegionReset(std::string& out, const TerminalSize& terminal, const TerminalCapabilities& caps) {
  if (caps.regionResetShort) {
    out += "\x1b[r";
    return;
  }
  out += "\x1b[1;";
  appendNumber(out, terminal.rows);
  out += 'r';
}

void appendShortest(std::string& out, const std::string& a, const std::string& b) {
  out += a.size() <= b.size() ? a : b;
}

// Each of these appends the way it can, or returns false where the terminal
// has no sequence for it (then only CUP is left).
bool appendColumnAbsolute(std::string& out, int column, const TerminalCapabilities& caps) {
  if (column == 0) {
    out += '\r';
    return true;
  }
  if (!caps.columnAbsolute) return false;
  appendCsi(out, column + 1, 'G', caps);
  return true;
}

bool appendHorizontal(std::string& out, int from, int to, const TerminalCapabilities& caps) {
  if (from == to) return true;
  if (to == 0) {
    out += '\r';
    return true;
  }
  std::string relative;
  bool haveRelative = true;
  if (to > from) {
    haveRelative = caps.cursorForwardBy || (to - from == 1 && caps.cursorForwardOne);
    if (haveRelative) appendCsi(relative, to - from, 'C', caps);
  } else if (from - to <= 3 && caps.backspaceLeft) {
    relative.assign(static_cast<std::size_t>(from - to), '\b');
  } else {
    haveRelative = caps.cursorBackwardBy;
    if (haveRelative) appendCsi(relative, from - to, 'D', caps);
  }
  std::string absolute;
  const bool haveAbsolute = appendColumnAbsolute(absolute, to, caps);
  if (haveRelative && haveAbsolute) {
    appendShortest(out, relative, absolute);
  } else if (haveRelative || haveAbsolute) {
    out += haveRelative ? relative : absolute;
  }
  return haveRelative || haveAbsolute;
}

bool appendVertical(std::string& out, int from, int to, const TerminalCapabilities& caps) {
  const int down = to - from;
  if (down == 0) return true;
  if (down > 0) {
    std::string feeds(static_cast<std::size_t>(down), '\n');
    std::string cud;
    appendCsi(cud, down, 'B', caps);
    if (caps.lineFeedDown && caps.cursorDownBy) {
      appendShortest(out, feeds, cud);
    } else if (caps.lineFeedDown || caps.cursorDownBy) {
      out += caps.lineFeedDown ? feeds : cud;
    }
    return caps.lineFeedDown || caps.cursorDownBy;
  }
  if (down == -1 && caps.reverseIndex) {
    out += "\x1bM";
    return true;
  }
  if (!caps.cursorUpBy && !(down == -1 && caps.cursorUpOne)) return false;
  appendCsi(out, -down, 'A', caps);
  return true;
}

// The cheapest way from the cursor to (row, column), both on the terminal.
void appendMove(TerminalCursor& cursor, int row, int column, const TerminalCapabilities& caps, std::string& out) {
  if (cursor.rowKnown && cursor.columnKnown && cursor.row == row && cursor.column == column) return;
  std::string best;
  appendCup(best, row, column, caps);
  if (cursor.rowKnown) {
    std::string relative;
    bool possible;
    if (cursor.columnKnown) {
      possible =
          appendVertical(relative, cursor.row, row, caps) && appendHorizontal(relative, cursor.column, column, caps);
    } else {
      // The column is settled first: in the pending wrap a line feed is not
      // equally defined everywhere.
      possible = appendColumnAbsolute(relative, column, caps) && appendVertical(relative, cursor.row, row, caps);
    }
    if (possible && relative.size() < best.size()) best.swap(relative);
  }
  out += best;
  cursor = TerminalCursor{row, column, true, true, 0};
}

std::size_t moveCost(TerminalCursor cursor, int row, int column, const TerminalCapabilities& caps) {
  std::string scratch;
  appendMove(cursor, row, column, caps, scratch);
  return scratch.size();
}

// The cursor after one glyph of the given kind.
void advance(TerminalCursor& cursor, bool asciiGlyph, const Geometry& geometry) {
  const TerminalSize& terminal = geometry.terminal;
  ++cursor.column;
  if (!asciiGlyph) {
    ++cursor.overshoot;
    cursor.columnKnown = false;
  }
  if (cursor.column >= terminal.columns) {
    cursor.columnKnown = false;  // pending wrap
    // A terminal without the pending wrap has gone on to the next row already.
    // On a terminal one column wide a CR leaves the cursor where it is, and
    // emulators differ on whether that ends the pending wrap: only CUP is sure.
    if (!geometry.caps.pendingWrap || terminal.columns == 1) cursor.rowKnown = false;
  }
  if (cursor.column + cursor.overshoot > terminal.columns) cursor.rowKnown = false;
}

// ---- graphic rendition

// What a cell needs of the pen: a blank only its background.
struct PenNeed {
  int foreground;  // -1: any
  int background;
  int blink;  // -1: any, 0 off, 1 on
};

PenNeed needOf(Cell c) {
  if (isBlank(c)) return PenNeed{-1, backgroundOf(c), -1};
  return PenNeed{foregroundOf(c), backgroundOf(c), blinks(c) ? 1 : 0};
}

PenNeed blanksIn(int background) { return PenNeed{-1, background, -1}; }

bool penSatisfies(const TerminalPen& pen, PenNeed need) {
  return pen.known && (need.foreground < 0 || pen.foreground == need.foreground) && pen.background == need.background &&
         (need.blink < 0 || pen.blink == (need.blink == 1));
}

// With eight colours a bright foreground is its normal colour with bold.
bool brightByBold(int colour, const TerminalCapabilities& caps) {
  return colour >= 8 && caps.colours == ColourSupport::eight;
}

void addParameter(std::string& params, std::string_view value) {
  if (value.empty()) return;
  if (!params.empty()) params += ';';
  params += value;
}

void addForeground(std::string& params, int colour, const TerminalCapabilities& caps) {
  const bool bold = brightByBold(colour, caps);
  addParameter(params, caps.foregroundParameters[static_cast<std::size_t>(bold ? colour - 8 : colour)]);
}

void appendPen(TerminalPen& pen, PenNeed need, const TerminalCapabilities& caps, std::string& out) {
  if (penSatisfies(pen, need)) return;
  const bool foregroundWrong = need.foreground >= 0 && pen.foreground != need.foreground;
  const bool blinkWrong = need.blink >= 0 && pen.blink != (need.blink == 1) && caps.blink;
  const bool wantBold = need.foreground >= 0 ? brightByBold(need.foreground, caps) && caps.bold : pen.known && pen.bold;

  // The reset form is needed where the pen is not known (other renditions may
  // be on); otherwise it is used where it is shorter, as when blink goes off.
  std::string reset = "0";
  if (need.foreground >= 0 && wantBold) addParameter(reset, "1");
  if (need.foreground >= 0) addForeground(reset, need.foreground, caps);
  addParameter(reset, caps.backgroundParameters[static_cast<std::size_t>(need.background)]);
  if (need.blink == 1 && caps.blink) addParameter(reset, "5");

  // Bold never stays on under a normal colour: 22 ends it before one.
  std::string changes;
  if (pen.known) {
    if (foregroundWrong && wantBold != pen.bold) addParameter(changes, wantBold ? "1" : "22");
    if (foregroundWrong) addForeground(changes, need.foreground, caps);
    if (pen.background != need.background) {
      addParameter(changes, caps.backgroundParameters[static_cast<std::size_t>(need.background)]);
    }
    if (blinkWrong) addParameter(changes, need.blink == 1 ? "5" : "25");
  }

  const bool useChanges = pen.known && changes.size() <= reset.size();
  // Without colours nothing the terminal shows may differ: then only the record moves.
  if (!(useChanges && changes.empty())) {
    out += "\x1b[";
    out += useChanges ? changes : reset;
    out += 'm';
  }
  if (useChanges) {
    if (foregroundWrong) {
      pen.foreground = need.foreground;
      pen.bold = wantBold;
    }
    if (blinkWrong) pen.blink = need.blink == 1;
  } else {
    pen.known = true;
    pen.foreground = need.foreground >= 0 ? need.foreground : -1;
    pen.bold = need.foreground >= 0 && wantBold;
    pen.blink = need.blink == 1 && caps.blink;
  }
  pen.background = need.background;
}

// ---- one row

struct RowPaint {
  std::array<Cell, kScreenColumns> shown;
  TerminalCursor cursor;
  TerminalPen pen;
  std::string out;
};

struct RowTarget {
  const Cell* want;  // the row's wanted cells, in visible form
  int row;
  const Geometry& geometry;
};

bool differs(const RowPaint& p, const RowTarget& t, int column) {
  return p.shown[static_cast<std::size_t>(column)] != t.want[column];
}

// The first differing column from `from` on; the row's width when none.
int nextDifference(const RowPaint& p, const RowTarget& t, int from) {
  int c = from;
  while (c < t.geometry.columns && !differs(p, t, c)) ++c;
  return c;
}

// Writes the wanted cell at the cursor, which stands on this column.
void putCell(RowPaint& p, const RowTarget& t, int column) {
  Cell cell = t.want[column];
  appendPen(p.pen, needOf(cell), t.geometry.caps, p.out);
  appendGlyph(p.out, cell, t.geometry.glyphs);
  p.shown[static_cast<std::size_t>(column)] = cell;
  advance(p.cursor, isAsciiGlyph(cell, t.geometry.glyphs), t.geometry);
}

// The one erase of a stretch from the cursor on (the cursor stays): EL to the
// line end where the terminal's line ends with the screen's, else ECH of the
// count. Nothing where the terminal cannot erase in the wanted colour.
std::optional<std::string> eraseSequence(const Geometry& geometry, int from, int count, bool toLineEnd) {
  const TerminalCapabilities& caps = geometry.caps;
  if (!caps.erasesInColour()) return std::nullopt;
  if (toLineEnd) {
    if (from + count != geometry.columns || geometry.columns != geometry.terminal.columns || !caps.eraseLine) {
      return std::nullopt;
    }
    return std::string("\x1b[K");
  }
  if (!caps.eraseCharacters) return std::nullopt;
  std::string ech;
  appendCsi(ech, count, 'X', caps);
  return ech;
}

void erase(RowPaint& p, const std::string& sequence, int from, int end, int background) {
  p.out += sequence;
  for (int c = from; c < end; ++c) p.shown[static_cast<std::size_t>(c)] = blankIn(background);
}

// A rewrite costs at least a byte a cell, and no move on the 80 x 25 grid
// takes more than the 8 bytes of CSI 25 ; 80 H: past this many cells the move
// wins (pens aside), without building both to compare.
constexpr int kLongestWorthwhileRewrite = 8;

// Whether rewriting the unchanged cells from..to-1 is cheaper than moving over
// them. Only plain ASCII is rewritten, and only from an exactly known cursor:
// after a glyph of ambiguous width each run is positioned again.
bool rewritingPays(const RowPaint& p, const RowTarget& t, int from, int to) {
  if (!p.cursor.rowKnown || !p.cursor.columnKnown || p.cursor.column != from) return false;
  if (to - from > kLongestWorthwhileRewrite) return false;
  const TerminalCapabilities& caps = t.geometry.caps;
  std::string rewrite;
  TerminalPen pen = p.pen;
  for (int c = from; c < to; ++c) {
    Cell cell = t.want[c];
    if (!isAsciiGlyph(cell, t.geometry.glyphs)) return false;
    appendPen(pen, needOf(cell), caps, rewrite);
    appendGlyph(rewrite, cell, t.geometry.glyphs);
  }
  appendPen(pen, needOf(t.want[to]), caps, rewrite);

  std::string move;
  TerminalPen movedPen = p.pen;
  TerminalCursor cursor = p.cursor;
  appendMove(cursor, t.row, to, caps, move);
  appendPen(movedPen, needOf(t.want[to]), caps, move);
  return rewrite.size() <= move.size();
}

// Paints the blanks from column `from` (which differs), as spaces or with an
// erase, whichever costs less together with the way on to the next change.
// Returns the column the cursor stands on afterwards.
int paintBlanks(RowPaint& p, const RowTarget& t, int from) {
  const int columns = t.geometry.columns;
  const TerminalCapabilities& caps = t.geometry.caps;
  const int background = backgroundOf(t.want[from]);
  int end = from + 1;  // the run of blanks in this background
  while (end < columns && isBlank(t.want[end]) && backgroundOf(t.want[end]) == background) ++end;
  int last = from;  // its last differing cell
  for (int c = from + 1; c < end; ++c) {
    if (differs(p, t, c)) last = c;
  }
  const int next = nextDifference(p, t, end);
  const int count = last - from + 1;

  appendPen(p.pen, blanksIn(background), caps, p.out);

  TerminalCursor afterSpaces = p.cursor;
  for (int i = 0; i < count; ++i) advance(afterSpaces, true, t.geometry);
  const std::size_t spacesCost =
      static_cast<std::size_t>(count) + (next < columns ? moveCost(afterSpaces, t.row, next, caps) : 0);

  const bool toLineEnd = end == columns;
  std::optional<std::string> sequence = eraseSequence(t.geometry, from, end - from, true);
  if (!sequence) sequence = eraseSequence(t.geometry, from, count, false);
  if (sequence) {
    const std::size_t eraseCost = sequence->size() + (next < columns ? moveCost(p.cursor, t.row, next, caps) : 0);
    if (eraseCost < spacesCost) {
      const bool erasedToLineEnd = toLineEnd && *sequence == "\x1b[K";
      erase(p, *sequence, from, erasedToLineEnd ? columns : last + 1, background);
      return from;
    }
  }
  for (int c = from; c <= last; ++c) putCell(p, t, c);
  return last + 1;
}

// Paints the differing cells in runs, each run positioned on its own.
void paintRowRuns(RowPaint& p, const RowTarget& t) {
  const int columns = t.geometry.columns;
  int column = nextDifference(p, t, 0);
  while (column < columns) {
    appendMove(p.cursor, t.row, column, t.geometry.caps, p.out);
    for (;;) {
      if (isBlank(t.want[column])) {
        column = paintBlanks(p, t, column);
      } else {
        putCell(p, t, column);
        ++column;
      }
      const int next = nextDifference(p, t, column);
      if (next == columns) return;
      if (next == column) continue;
      if (rewritingPays(p, t, column, next)) {
        for (int c = column; c < next; ++c) putCell(p, t, c);
        column = next;
        continue;
      }
      column = next;
      break;
    }
  }
}

// Paints one row: the runs as they are, or after blanking the changed stretch
// (or the rest of the line) in its most common background, whichever is shorter.
void paintRow(TerminalPicture& picture, const CellGrid& want, int row, const Geometry& geometry, std::string& out) {
  const int columns = geometry.columns;
  const RowTarget target{&want[at(row, 0)], row, geometry};
  RowPaint start;
  std::copy_n(&picture.cells[at(row, 0)], kScreenColumns, start.shown.begin());
  start.cursor = picture.cursor;
  start.pen = picture.pen;

  const int first = nextDifference(start, target, 0);
  if (first == columns) return;
  int last = first;
  for (int c = first; c < columns; ++c) {
    if (differs(start, target, c)) last = c;
  }

  RowPaint best = start;
  paintRowRuns(best, target);

  if (auto background = mostCommonBlankBackground(target.want + first, last - first + 1)) {
    for (bool toLineEnd : {false, true}) {
      const int end = toLineEnd ? columns : last + 1;
      const std::optional<std::string> sequence = eraseSequence(geometry, first, end - first, toLineEnd);
      if (!sequence) continue;
      RowPaint trial = start;
      appendMove(trial.cursor, row, first, geometry.caps, trial.out);
      appendPen(trial.pen, blanksIn(*background), geometry.caps, trial.out);
      erase(trial, *sequence, first, end, *background);
      paintRowRuns(trial, target);
      if (trial.out.size() < best.out.size()) best = std::move(trial);
    }
  }

  std::copy_n(best.shown.begin(), kScreenColumns, &picture.cells[at(row, 0)]);
  picture.cursor = best.cursor;
  picture.pen = best.pen;
  out += best.out;
}

// ---- the whole screen

bool rowDiffers(const TerminalPicture& picture, const CellGrid& want, int row, int shownRow, const Geometry& geometry) {
  auto a = want.begin() + static_cast<std::ptrdiff_t>(at(row, 0));
  auto b = picture.cells.begin() + static_cast<std::ptrdiff_t>(at(shownRow, 0));
  return !std::equal(a, a + geometry.columns, b);
}

bool rowKnown(const TerminalPicture& picture, int row, const Geometry& geometry) {
  auto b = picture.cells.begin() + static_cast<std::ptrdiff_t>(at(row, 0));
  return std::find(b, b + geometry.columns, kUnknownCell) == b + geometry.columns;
}

// Paints every differing row, top to bottom.
void paintDifferences(TerminalPicture& picture, const CellGrid& want, const Geometry& geometry, std::string& out) {
  for (int r = 0; r < geometry.rows; ++r) {
    if (rowDiffers(picture, want, r, r, geometry)) paintRow(picture, want, r, geometry, out);
  }
}

// The scroll of rows 1-24 by the terminal itself, when the wanted rows are the
// shown ones moved up: a scrolling region, line feeds at its bottom, reset.
using RowHashes = std::array<std::uint64_t, kScreenRows>;

RowHashes hashRows(const CellGrid& cells, const Geometry& geometry) {
  RowHashes hashes{};
  for (int r = 0; r < geometry.rows; ++r) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (int c = 0; c < geometry.columns; ++c) {
      Cell cell = cells[at(r, c)];
      h = (h ^ (static_cast<std::uint64_t>(cell.code) << 8 | cell.attribute)) * 1099511628211ull;
    }
    hashes[static_cast<std::size_t>(r)] = h;
  }
  return hashes;
}

// How many lines up the shown rows best move to become the wanted ones; 0: none.
int bestScroll(const TerminalPicture& picture, const CellGrid& want, const Geometry& geometry) {
  const int region = std::min(kScrollBottom, geometry.rows);
  const RowHashes wanted = hashRows(want, geometry);
  const RowHashes shown = hashRows(picture.cells, geometry);
  int bestLines = 0;
  int bestScore = 0;
  for (int lines = 1; lines < region; ++lines) {
    int score = 0;
    for (int r = 0; r + lines < region; ++r) {
      const auto row = static_cast<std::size_t>(r);
      if (wanted[row] != shown[row] && wanted[row] == shown[row + static_cast<std::size_t>(lines)] &&
          rowDiffers(picture, want, r, r, geometry) && !rowDiffers(picture, want, r, r + lines, geometry) &&
          rowKnown(picture, r + lines, geometry)) {
        ++score;
      }
    }
    if (score > bestScore) {
      bestScore = score;
      bestLines = lines;
    }
  }
  return bestLines;
}

void scrollUp(TerminalPicture& picture, const CellGrid& want, int lines, const Geometry& geometry, std::string& out) {
  const TerminalCapabilities& caps = geometry.caps;
  const int region = std::min(kScrollBottom, geometry.rows);
  // The new rows come blank in the current background: choose the one wanted
  // there. Without background colour erase they come in the terminal's own
  // colours, which no cell wants.
  const int fill = fillBackground(want, region - lines, region, geometry);
  appendPen(picture.pen, blanksIn(fill), caps, out);
  out += "\x1b[1;";
  appendNumber(out, region);
  out += 'r';
  picture.cursor = TerminalCursor{0, 0, true, true, 0};
  appendMove(picture.cursor, region - 1, 0, caps, out);
  out.append(static_cast<std::size_t>(lines), '\n');
  appendRegionReset(out, geometry.terminal, caps);
  picture.cursor = TerminalCursor{0, 0, true, true, 0};

  auto cells = picture.cells.begin();
  std::copy(cells + static_cast<std::ptrdiff_t>(at(lines, 0)), cells + static_cast<std::ptrdiff_t>(at(region, 0)),
            cells);
  std::fill(cells + static_cast<std::ptrdiff_t>(at(region - lines, 0)),
            cells + static_cast<std::ptrdiff_t>(at(region, 0)), caps.erasesInColour() ? blankIn(fill) : kUnknownCell);
}

// Clearing pays only where about as much has to be drawn anyway: when the
// cells other than the most common blank are not many more than the changes.
bool clearingMayPay(const CellGrid& want, int differingCells, const Geometry& geometry) {
  const int background = fillBackground(want, 0, geometry.rows, geometry);
  int drawnAfterClear = 0;
  for (int r = 0; r < geometry.rows; ++r) {
    for (int c = 0; c < geometry.columns; ++c) {
      if (want[at(r, c)] != blankIn(background)) ++drawnAfterClear;
    }
  }
  return drawnAfterClear <= 2 * differingCells;
}

void clearTerminal(TerminalPicture& picture, const CellGrid& want, const Geometry& geometry, std::string& out) {
  const int background = fillBackground(want, 0, geometry.rows, geometry);
  appendPen(picture.pen, blanksIn(background), geometry.caps, out);
  out += geometry.caps.clearScreen;
  if (geometry.caps.clearGoesHome) picture.cursor = TerminalCursor{0, 0, true, true, 0};
  // Whatever stood below the rows painted (the notice row) is gone as well.
  picture.cells.fill(kUnknownCell);
  for (int r = 0; r < geometry.rows; ++r) {
    std::fill_n(picture.cells.begin() + static_cast<std::ptrdiff_t>(at(r, 0)), geometry.columns, blankIn(background));
  }
  picture.noticeShown.clear();
}

// The notice of a terminal too small, in reverse video on its last row over
// what the screen has there; the rest of that row shows the screen.
void paintNoticeRow(TerminalPicture& picture, const CellGrid& want, const Geometry& geometry, std::string_view notice,
                    std::string& out) {
  const int noticeRow = geometry.terminal.rows - 1;
  const int shownLength = std::min<int>(static_cast<int>(notice.size()), geometry.terminal.columns);
  if (picture.noticeShown != notice) {
    appendMove(picture.cursor, noticeRow, 0, geometry.caps, out);
    out += geometry.caps.reverse ? "\x1b[0;7m" : "\x1b[0m";
    out.append(notice.substr(0, static_cast<std::size_t>(shownLength)));
    picture.pen = TerminalPen{};  // reverse video is on: the next pen starts from a reset
    picture.cursor.column += shownLength;
    if (picture.cursor.column >= geometry.terminal.columns) picture.cursor.columnKnown = false;
    if (!geometry.caps.pendingWrap && !picture.cursor.columnKnown) picture.cursor.rowKnown = false;
    picture.noticeShown = std::string(notice);
  }
  if (noticeRow >= kScreenRows) return;
  // The cells under the notice are left as the notice keeps them.
  CellGrid rest = want;
  for (int c = 0; c < std::min(shownLength, kScreenColumns); ++c)
    rest[at(noticeRow, c)] = picture.cells[at(noticeRow, c)];
  paintRow(picture, rest, noticeRow, geometry, out);
}

void placeCursor(TerminalPicture& picture, int row, int column, CursorShape shape, const TerminalCapabilities& caps,
                 std::string& out) {
  if (shape == CursorShape::hidden) return;
  appendMove(picture.cursor, row, column, caps, out);
  if (caps.cursorStyles) {
    const int style = shape == CursorShape::underline ? kUnderlineStyle : kBlockStyle;
    if (picture.cursorStyle != style) {
      out += "\x1b[";
      appendNumber(out, style);
      out += " q";
      picture.cursorStyle = style;
    }
  }
  // Where no shape can be chosen, insert mode shows the terminal's very visible cursor.
  const bool veryVisible = !caps.cursorStyles && shape == CursorShape::halfBlock && !caps.cursorVeryVisible.empty();
  const CursorVisibility wanted = veryVisible ? CursorVisibility::veryVisible : CursorVisibility::shown;
  if (picture.visibility == wanted) return;
  if (veryVisible) {
    if (picture.visibility != CursorVisibility::shown) out += caps.cursorNormal;
    out += caps.cursorVeryVisible;
  } else {
    out += caps.cursorNormal;
  }
  picture.visibility = wanted;
}

// The ways a frame may get to the terminal. Each is tried and the shortest
// result sent.
enum class Way : std::uint8_t {
  asShown,   // the differing rows painted over what is shown
  scrolled,  // rows 1-24 scrolled by the terminal first
  cleared,   // the terminal cleared in the most common background first
};

}  // namespace

void encodeFrame(TerminalPicture& picture, const CellGrid& cells, int row, int column, CursorShape cursor,
                 const TerminalView& view, std::string& out) {
  const TerminalSize size = view.size;
  const TerminalCapabilities& caps = view.caps;
  const std::string_view notice = view.notice;
  const int visibleRows = std::min(kScreenRows, size.rows);
  // The notice takes the terminal's last row; where that row is inside the
  // screen, the screen's own painting stops above it.
  const bool noticeInside = !notice.empty() && size.rows <= kScreenRows;
  const Geometry geometry{noticeInside ? visibleRows - 1 : visibleRows, std::min(kScreenColumns, size.columns), size,
                          view.glyphs, caps};
  if (visibleRows <= 0 || geometry.columns <= 0) return;

  CellGrid want;
  int differingRows = 0;
  int differingCells = 0;
  for (int r = 0; r < visibleRows; ++r) {
    const int before = differingCells;
    for (int c = 0; c < geometry.columns; ++c) {
      want[at(r, c)] = visibleForm(cells[at(r, c)], caps);
      if (r < geometry.rows && want[at(r, c)] != picture.cells[at(r, c)]) ++differingCells;
    }
    if (differingCells != before) ++differingRows;
  }
  bool noticeRowDiffers = picture.noticeShown != notice;
  if (noticeInside) {
    const int noticeRow = size.rows - 1;
    for (int c = std::min<int>(static_cast<int>(notice.size()), geometry.columns); c < geometry.columns; ++c) {
      if (want[at(noticeRow, c)] != picture.cells[at(noticeRow, c)]) noticeRowDiffers = true;
    }
  }
  // The cursor is asked for 1-based, column 81 (the pending wrap) shown on 80.
  const int cursorRow = std::clamp(row, 1, visibleRows) - 1;
  const int cursorColumn = std::clamp(column, 1, geometry.columns) - 1;

  if (picture.fresh) out += caps.keypadOn;  // keys arrive in the forms the key decoder reads
  if (cursor == CursorShape::hidden && picture.visibility != CursorVisibility::hidden) {
    // Hidden before anything is drawn, so it is never seen moving about.
    out += caps.cursorHidden;
    picture.visibility = CursorVisibility::hidden;
  }
  if (differingRows == 0 && !noticeRowDiffers) {
    placeCursor(picture, cursorRow, cursorColumn, cursor, caps, out);
    picture.fresh = false;
    return;
  }

  const bool withinScreen = size.rows <= kScreenRows && size.columns <= kScreenColumns;
  if (picture.fresh && !withinScreen && !caps.clearScreen.empty()) {
    // A larger terminal is cleared once, in its own colours, so that nothing
    // of what was there before stands beside the screen.
    out += "\x1b[0m";
    out += caps.clearScreen;
    picture.pen = TerminalPen{true, -1, -1, false, false};
    if (caps.clearGoesHome) picture.cursor = TerminalCursor{0, 0, true, true, 0};
    picture.noticeShown.clear();
  }

  // The candidates. Clearing is of use only where it leaves the colour wanted,
  // and inside the screen (on a larger terminal it would blank what lies beside
  // it); where nothing at all is known it is the only way worth trying. A
  // scroll needs a known pen for the colour of the lines it brings in.
  const bool nothingKnown =
      std::all_of(picture.cells.begin(), picture.cells.end(), [](Cell c) { return c == kUnknownCell; });
  const bool canClear = withinScreen && caps.erasesInColour() && !caps.clearScreen.empty() && geometry.rows > 0;
  const int scrollLines =
      differingRows >= 2 && picture.pen.known && caps.scrollRegion ? bestScroll(picture, want, geometry) : 0;
  std::array<Way, 3> candidates{};
  std::size_t count = 0;
  if (nothingKnown && canClear) {
    candidates[count++] = Way::cleared;
  } else {
    candidates[count++] = Way::asShown;
    if (scrollLines > 0) candidates[count++] = Way::scrolled;
    if (canClear && differingRows >= 2 && clearingMayPay(want, differingCells, geometry)) {
      candidates[count++] = Way::cleared;
    }
  }

  // One evaluation: each candidate drawn on a copy, the shortest kept.
  TerminalPicture best;
  std::string bestBytes;
  for (std::size_t i = 0; i < count; ++i) {
    TerminalPicture trial = picture;
    std::string bytes;
    if (candidates[i] == Way::scrolled) scrollUp(trial, want, scrollLines, geometry, bytes);
    if (candidates[i] == Way::cleared) clearTerminal(trial, want, geometry, bytes);
    paintDifferences(trial, want, geometry, bytes);
    if (!notice.empty()) paintNoticeRow(trial, want, geometry, notice, bytes);
    placeCursor(trial, cursorRow, cursorColumn, cursor, caps, bytes);
    if (i == 0 || bytes.size() < bestBytes.size()) {
      best = std::move(trial);
      bestBytes = std::move(bytes);
    }
  }
  picture = std::move(best);
  picture.fresh = false;
  out += bestBytes;
}

}  // namespace trelkova::baseline
