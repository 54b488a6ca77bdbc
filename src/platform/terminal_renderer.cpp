// Every sequence this file emits (ECMA-48 / xterm family; ESC is 0x1b, CSI is ESC [;
// a parameter of 1 is left out, CSI ; c H has its row 1 left out):
//   CSI r ; c H     CUP      cursor to row r, column c
//   CSI n A         CUU      cursor up n rows
//   ESC M           RI       cursor up one row (never from row 1, where it would scroll)
//   CSI n B         CUD      cursor down n rows
//   LF                       cursor down one row, column kept (output processing is off)
//   CSI n C         CUF      cursor right n columns
//   CSI n D         CUB      cursor left n columns
//   BS                       cursor left one column
//   CSI n G         CHA      cursor to column n
//   CR                       cursor to column 1
//   CSI p;... m     SGR      0 reset, 5 blink, 25 blink off, 30-37 and 90-97 foreground,
//                            40-47 background; never bold
//   CSI n X         ECH      blank n cells from the cursor in the current background
//   CSI K           EL       blank to the end of the line, only where the terminal's line
//                            ends at column 80
//   CSI 2 J         ED       blank the whole terminal, only where it is no larger than
//                            80 x 25, or in the default colours on a fresh larger terminal
//   CSI 1 ; b r     DECSTBM  scrolling region rows 1 to b, for a scroll of rows 1-24
//   CSI r           DECSTBM  scrolling region reset to the whole terminal
//   CSI ? 25 l      DECTCEM  cursor hidden
//   CSI ? 25 h      DECTCEM  cursor shown
//   CSI 4 SP q      DECSCUSR steady underline cursor (overwrite mode)
//   CSI 2 SP q      DECSCUSR steady block cursor (insert mode)
//   CSI 0 SP q      DECSCUSR the terminal's default cursor (hand-back)
//   CAN                      cancels a sequence cut short (emergency hand-back only)
//   UTF-8 or ASCII glyphs    the cells' characters
// The blanking sequences rely on background colour erase, which every terminal
// of the xterm family (and the Linux console) does. The bell (BEL) is sent by
// the display on its own, after the frame.
#include "platform/terminal_renderer.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "platform/cp437.hpp"

namespace trelkova {

namespace {

// SGR colour offsets of PC colours 0-7 (black, blue, green, cyan, red, magenta,
// brown, white).
constexpr std::array<int, 8> sgrColour = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int lastScrollingRow = 24;
constexpr int underlineStyle = 4;
constexpr int blockStyle = 2;

// ---- cells as the terminal shows them

Cell visibleForm(Cell c) {
  if (c.code == 0 || c.code == 32) return Cell{32, static_cast<std::uint8_t>(c.attribute & 0x70)};
  return c;
}
bool isBlank(Cell c) { return c.code == 32; }
int backgroundOf(Cell c) { return (c.attribute >> 4) & 7; }
int foregroundOf(Cell c) { return c.attribute & 15; }
bool blinks(Cell c) { return (c.attribute & 0x80) != 0; }
Cell blankIn(int background) { return Cell{32, static_cast<std::uint8_t>(background << 4)}; }

struct Geometry {
  int rows;     // visible rows of the 80 x 25 screen
  int columns;  // visible columns
  TerminalSize terminal;
  GlyphSet glyphs;
};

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

void appendCsi(std::string& out, int n, char final) {
  out += "\x1b[";
  if (n != 1) appendNumber(out, n);
  out += final;
}

void appendCup(std::string& out, int row, int column) {
  out += "\x1b[";
  if (row != 1) appendNumber(out, row);
  if (column != 1) {
    out += ';';
    appendNumber(out, column);
  }
  out += 'H';
}

void appendShortest(std::string& out, const std::string& a, const std::string& b) {
  out += a.size() <= b.size() ? a : b;
}

void appendColumnAbsolute(std::string& out, int column) {
  if (column == 1) {
    out += '\r';
  } else {
    appendCsi(out, column, 'G');
  }
}

void appendHorizontal(std::string& out, int from, int to) {
  if (from == to) return;
  if (to == 1) {
    out += '\r';
    return;
  }
  std::string relative;
  if (to > from) {
    appendCsi(relative, to - from, 'C');
  } else if (from - to <= 3) {
    relative.assign(static_cast<std::size_t>(from - to), '\b');
  } else {
    appendCsi(relative, from - to, 'D');
  }
  std::string absolute;
  appendCsi(absolute, to, 'G');
  appendShortest(out, relative, absolute);
}

void appendVertical(std::string& out, int from, int to) {
  int down = to - from;
  if (down == 0) return;
  if (down > 0) {
    std::string feeds(static_cast<std::size_t>(down), '\n');
    std::string cud;
    appendCsi(cud, down, 'B');
    appendShortest(out, feeds, cud);
  } else if (down == -1) {
    out += "\x1bM";
  } else {
    appendCsi(out, -down, 'A');
  }
}

// The cheapest way from the cursor to (row, column), both on the terminal.
void appendMove(TerminalCursor& cursor, int row, int column, std::string& out) {
  if (cursor.rowKnown && cursor.columnKnown && cursor.row == row && cursor.column == column) return;
  std::string best;
  appendCup(best, row, column);
  if (cursor.rowKnown) {
    std::string relative;
    if (cursor.columnKnown) {
      appendVertical(relative, cursor.row, row);
      appendHorizontal(relative, cursor.column, column);
    } else {
      // The column is settled first: in the pending wrap a line feed is not
      // equally defined everywhere.
      appendColumnAbsolute(relative, column);
      appendVertical(relative, cursor.row, row);
    }
    if (relative.size() < best.size()) best.swap(relative);
  }
  out += best;
  cursor = TerminalCursor{row, column, true, true, 0};
}

std::size_t moveCost(TerminalCursor cursor, int row, int column) {
  std::string scratch;
  appendMove(cursor, row, column, scratch);
  return scratch.size();
}

// The cursor after one glyph of the given kind.
void advance(TerminalCursor& cursor, bool asciiGlyph, const TerminalSize& terminal) {
  ++cursor.column;
  if (!asciiGlyph) {
    ++cursor.overshoot;
    cursor.columnKnown = false;
  }
  if (cursor.column > terminal.columns) cursor.columnKnown = false;  // pending wrap
  if (cursor.column + cursor.overshoot > terminal.columns + 1) cursor.rowKnown = false;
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

bool penSatisfies(const TerminalPen& pen, PenNeed need) {
  return pen.known && (need.foreground < 0 || pen.foreground == need.foreground) &&
         pen.background == need.background && (need.blink < 0 || pen.blink == (need.blink == 1));
}

int foregroundParameter(int colour) {
  return colour < 8 ? 30 + sgrColour[colour] : 90 + sgrColour[colour - 8];
}
int backgroundParameter(int colour) { return 40 + sgrColour[colour]; }

void addParameter(std::string& params, int value) {
  if (!params.empty()) params += ';';
  appendNumber(params, value);
}

void appendPen(TerminalPen& pen, PenNeed need, std::string& out) {
  if (penSatisfies(pen, need)) return;
  bool foregroundWrong = need.foreground >= 0 && pen.foreground != need.foreground;
  bool blinkWrong = need.blink >= 0 && pen.blink != (need.blink == 1);

  // The reset form is needed where the pen is not known (other renditions may
  // be on); otherwise it is used where it is shorter, as when blink goes off.
  std::string reset = "0";
  if (need.foreground >= 0) addParameter(reset, foregroundParameter(need.foreground));
  addParameter(reset, backgroundParameter(need.background));
  if (need.blink == 1) addParameter(reset, 5);

  std::string changes;
  if (pen.known) {
    if (foregroundWrong) addParameter(changes, foregroundParameter(need.foreground));
    if (pen.background != need.background) addParameter(changes, backgroundParameter(need.background));
    if (blinkWrong) addParameter(changes, need.blink == 1 ? 5 : 25);
  }

  out += "\x1b[";
  if (pen.known && changes.size() <= reset.size()) {
    out += changes;
    if (foregroundWrong) pen.foreground = need.foreground;
    if (blinkWrong) pen.blink = need.blink == 1;
  } else {
    out += reset;
    pen.known = true;
    pen.foreground = need.foreground >= 0 ? need.foreground : -1;
    pen.blink = need.blink == 1;
  }
  pen.background = need.background;
  out += 'm';
}

// ---- one row

struct RowPaint {
  std::array<Cell, screenColumns> shown;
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
  return p.shown[column - 1] != t.want[column - 1];
}

int nextDifference(const RowPaint& p, const RowTarget& t, int from) {
  for (int c = from; c <= t.geometry.columns; ++c) {
    if (differs(p, t, c)) return c;
  }
  return 0;
}

// Writes the wanted cell at the cursor, which stands on this column.
void putCell(RowPaint& p, const RowTarget& t, int column) {
  Cell cell = t.want[column - 1];
  appendPen(p.pen, needOf(cell), p.out);
  appendGlyph(p.out, cell, t.geometry.glyphs);
  p.shown[column - 1] = cell;
  advance(p.cursor, isAsciiGlyph(cell, t.geometry.glyphs), t.geometry.terminal);
}

// Whether rewriting the unchanged cells from..to-1 is cheaper than moving over
// them. Only plain ASCII is rewritten, and only from an exactly known cursor:
// after a glyph of ambiguous width each run is positioned again.
bool rewritingPays(const RowPaint& p, const RowTarget& t, int from, int to) {
  if (!p.cursor.rowKnown || !p.cursor.columnKnown || p.cursor.column != from) return false;
  if (to - from > 8) return false;
  std::string rewrite;
  TerminalPen pen = p.pen;
  for (int c = from; c < to; ++c) {
    Cell cell = t.want[c - 1];
    if (!isAsciiGlyph(cell, t.geometry.glyphs)) return false;
    appendPen(pen, needOf(cell), rewrite);
    appendGlyph(rewrite, cell, t.geometry.glyphs);
  }
  appendPen(pen, needOf(t.want[to - 1]), rewrite);

  std::string move;
  TerminalPen movedPen = p.pen;
  TerminalCursor cursor = p.cursor;
  appendMove(cursor, t.row, to, move);
  appendPen(movedPen, needOf(t.want[to - 1]), move);
  return rewrite.size() <= move.size();
}

// Paints the blanks from column `from` (which differs), as spaces or with an
// erase, whichever costs less together with the way on to the next change.
// Returns the column the cursor stands on afterwards.
int paintBlanks(RowPaint& p, const RowTarget& t, int from) {
  const int columns = t.geometry.columns;
  const int background = backgroundOf(t.want[from - 1]);
  int end = from;
  while (end < columns && isBlank(t.want[end]) && backgroundOf(t.want[end]) == background) ++end;
  int last = from;
  for (int c = from + 1; c <= end; ++c) {
    if (differs(p, t, c)) last = c;
  }
  const int next = nextDifference(p, t, end + 1);
  const int count = last - from + 1;

  appendPen(p.pen, PenNeed{-1, background, -1}, p.out);

  TerminalCursor afterSpaces = p.cursor;
  for (int i = 0; i < count; ++i) advance(afterSpaces, true, t.geometry.terminal);
  std::size_t spacesCost = static_cast<std::size_t>(count) + (next ? moveCost(afterSpaces, t.row, next) : 0);

  const bool toLineEnd = end == columns && columns == t.geometry.terminal.columns;
  std::string erase;
  if (toLineEnd) {
    erase = "\x1b[K";
  } else {
    appendCsi(erase, count, 'X');
  }
  std::size_t eraseCost = erase.size() + (next ? moveCost(p.cursor, t.row, next) : 0);

  if (eraseCost < spacesCost) {
    p.out += erase;
    for (int c = from; c <= (toLineEnd ? columns : last); ++c) p.shown[c - 1] = blankIn(background);
    return from;
  }
  for (int c = from; c <= last; ++c) putCell(p, t, c);
  return last + 1;
}

// Paints the differing cells in runs, each run positioned on its own.
void paintRowRuns(RowPaint& p, const RowTarget& t) {
  int column = nextDifference(p, t, 1);
  while (column) {
    appendMove(p.cursor, t.row, column, p.out);
    for (;;) {
      if (isBlank(t.want[column - 1])) {
        column = paintBlanks(p, t, column);
      } else {
        putCell(p, t, column);
        ++column;
      }
      int next = nextDifference(p, t, column);
      if (!next) return;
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

int mostCommonBlankBackground(const Cell* cells, int count) {
  std::array<int, 8> counts{};
  for (int i = 0; i < count; ++i) {
    if (isBlank(cells[i])) ++counts[static_cast<std::size_t>(backgroundOf(cells[i]))];
  }
  auto most = std::max_element(counts.begin(), counts.end());
  return *most == 0 ? -1 : static_cast<int>(most - counts.begin());
}

// Paints one row: the runs as they are, or after blanking the changed stretch
// (or the rest of the line) in its most common background, whichever is shorter.
void paintRow(TerminalPicture& picture, const CellGrid& want, int row, const Geometry& geometry,
              std::string& out) {
  const int columns = geometry.columns;
  const std::size_t base = static_cast<std::size_t>(cellIndex(row, 1));
  RowTarget target{&want[base], row, geometry};
  RowPaint start;
  std::copy_n(&picture.cells[base], screenColumns, start.shown.begin());
  start.cursor = picture.cursor;
  start.pen = picture.pen;

  int first = nextDifference(start, target, 1);
  if (!first) return;
  int last = first;
  for (int c = first; c <= columns; ++c) {
    if (differs(start, target, c)) last = c;
  }

  RowPaint best = start;
  paintRowRuns(best, target);

  int background = mostCommonBlankBackground(target.want + first - 1, last - first + 1);
  if (background >= 0) {
    for (bool toLineEnd : {false, true}) {
      if (toLineEnd && columns != geometry.terminal.columns) continue;
      RowPaint trial = start;
      appendMove(trial.cursor, row, first, trial.out);
      appendPen(trial.pen, PenNeed{-1, background, -1}, trial.out);
      int erasedTo = toLineEnd ? columns : last;
      if (toLineEnd) {
        trial.out += "\x1b[K";
      } else {
        appendCsi(trial.out, last - first + 1, 'X');
      }
      for (int c = first; c <= erasedTo; ++c) trial.shown[static_cast<std::size_t>(c - 1)] = blankIn(background);
      paintRowRuns(trial, target);
      if (trial.out.size() < best.out.size()) best = std::move(trial);
    }
  }

  std::copy_n(best.shown.begin(), screenColumns, &picture.cells[base]);
  picture.cursor = best.cursor;
  picture.pen = best.pen;
  out += best.out;
}

// ---- the whole screen

// The background most blanks of these rows want (black when none is blank).
int mostCommonBlankBackground(const CellGrid& want, int firstRow, int lastRow, const Geometry& geometry) {
  std::array<int, 8> counts{};
  for (int r = firstRow; r <= lastRow; ++r) {
    for (int c = 1; c <= geometry.columns; ++c) {
      Cell cell = want[static_cast<std::size_t>(cellIndex(r, c))];
      if (isBlank(cell)) ++counts[static_cast<std::size_t>(backgroundOf(cell))];
    }
  }
  return static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

bool rowDiffers(const TerminalPicture& picture, const CellGrid& want, int row, int shownRow,
                const Geometry& geometry) {
  auto a = want.begin() + cellIndex(row, 1);
  auto b = picture.cells.begin() + cellIndex(shownRow, 1);
  return !std::equal(a, a + geometry.columns, b);
}

bool rowKnown(const TerminalPicture& picture, int row, const Geometry& geometry) {
  auto b = picture.cells.begin() + cellIndex(row, 1);
  return std::find(b, b + geometry.columns, unknownCell) == b + geometry.columns;
}

// Which of the differing rows is the first whose first change the present pen
// can draw (0: the first differing row); painting may start there, so that
// fewer pen changes are needed.
int rotationStart(const TerminalPicture& picture, const CellGrid& want, const Geometry& geometry) {
  int index = 0;
  for (int r = 1; r <= geometry.rows; ++r) {
    const Cell* w = &want[static_cast<std::size_t>(cellIndex(r, 1))];
    const Cell* s = &picture.cells[static_cast<std::size_t>(cellIndex(r, 1))];
    int c = 0;
    while (c < geometry.columns && w[c] == s[c]) ++c;
    if (c == geometry.columns) continue;
    if (penSatisfies(picture.pen, needOf(w[c]))) return index;
    ++index;
  }
  return 0;
}

// Paints every differing row, from the rotation start when rotated.
void paintDifferences(TerminalPicture& picture, const CellGrid& want, const Geometry& geometry,
                      bool rotated, std::string& out) {
  std::array<int, screenRows> rows{};
  int count = 0;
  for (int r = 1; r <= geometry.rows; ++r) {
    if (rowDiffers(picture, want, r, r, geometry)) rows[static_cast<std::size_t>(count++)] = r;
  }
  const int start = rotated ? rotationStart(picture, want, geometry) : 0;
  for (int i = 0; i < count; ++i) {
    paintRow(picture, want, rows[static_cast<std::size_t>((start + i) % count)], geometry, out);
  }
}

// The scroll of rows 1-24 by the terminal itself, when the wanted rows are the
// shown ones moved up: a scrolling region, line feeds at its bottom, reset.
using RowHashes = std::array<std::uint64_t, screenRows + 1>;

RowHashes hashRows(const CellGrid& cells, const Geometry& geometry) {
  RowHashes hashes{};
  for (int r = 1; r <= geometry.rows; ++r) {
    std::uint64_t h = 14695981039346656037ull;
    for (int c = 1; c <= geometry.columns; ++c) {
      Cell cell = cells[static_cast<std::size_t>(cellIndex(r, c))];
      h = (h ^ (static_cast<std::uint64_t>(cell.code) << 8 | cell.attribute)) * 1099511628211ull;
    }
    hashes[static_cast<std::size_t>(r)] = h;
  }
  return hashes;
}

int bestScroll(const TerminalPicture& picture, const CellGrid& want, const Geometry& geometry) {
  const int bottom = std::min(lastScrollingRow, geometry.rows);
  const RowHashes wanted = hashRows(want, geometry);
  const RowHashes shown = hashRows(picture.cells, geometry);
  int bestLines = 0;
  int bestScore = 0;
  for (int lines = 1; lines < bottom; ++lines) {
    int score = 0;
    for (int r = 1; r + lines <= bottom; ++r) {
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

void scrollUp(TerminalPicture& picture, const CellGrid& want, int lines, const Geometry& geometry,
              std::string& out) {
  const int bottom = std::min(lastScrollingRow, geometry.rows);
  // The new rows come blank in the current background: choose the one wanted there.
  int fill = mostCommonBlankBackground(want, bottom - lines + 1, bottom, geometry);
  appendPen(picture.pen, PenNeed{-1, fill, -1}, out);
  out += "\x1b[1;";
  appendNumber(out, bottom);
  out += 'r';
  picture.cursor = TerminalCursor{1, 1, true, true, 0};
  appendMove(picture.cursor, bottom, 1, out);
  out.append(static_cast<std::size_t>(lines), '\n');
  out += "\x1b[r";
  picture.cursor = TerminalCursor{1, 1, true, true, 0};

  auto cells = picture.cells.begin();
  std::copy(cells + cellIndex(1 + lines, 1), cells + cellIndex(bottom + 1, 1), cells + cellIndex(1, 1));
  std::fill(cells + cellIndex(bottom - lines + 1, 1), cells + cellIndex(bottom + 1, 1), blankIn(fill));
}

// Clearing pays only where about as much has to be drawn anyway: when the
// cells other than the most common blank are not many more than the changes.
bool clearingMayPay(const CellGrid& want, int differingCells, const Geometry& geometry) {
  const int background = mostCommonBlankBackground(want, 1, geometry.rows, geometry);
  int drawnAfterClear = 0;
  for (int r = 1; r <= geometry.rows; ++r) {
    for (int c = 1; c <= geometry.columns; ++c) {
      if (want[static_cast<std::size_t>(cellIndex(r, c))] != blankIn(background)) ++drawnAfterClear;
    }
  }
  return drawnAfterClear <= 2 * differingCells;
}

void clearTerminal(TerminalPicture& picture, const CellGrid& want, const Geometry& geometry, std::string& out) {
  int background = mostCommonBlankBackground(want, 1, geometry.rows, geometry);
  appendPen(picture.pen, PenNeed{-1, background, -1}, out);
  out += "\x1b[2J";
  for (int r = 1; r <= geometry.rows; ++r) {
    std::fill_n(picture.cells.begin() + cellIndex(r, 1), geometry.columns, blankIn(background));
  }
}

void placeCursor(TerminalPicture& picture, int row, int column, CursorShape shape, std::string& out) {
  if (shape == CursorShape::hidden) return;
  appendMove(picture.cursor, row, column, out);
  int style = shape == CursorShape::underline ? underlineStyle : blockStyle;
  if (picture.cursorStyle != style) {
    out += "\x1b[";
    appendNumber(out, style);
    out += " q";
    picture.cursorStyle = style;
  }
  if (picture.visibility != CursorVisibility::shown) {
    out += "\x1b[?25h";
    picture.visibility = CursorVisibility::shown;
  }
}

}  // namespace

void TerminalPicture::forget() {
  cells.fill(unknownCell);
  cursor = TerminalCursor{};
  pen = TerminalPen{};
  visibility = CursorVisibility::unknown;
  cursorStyle = -1;
  fresh = true;
}

void encodeFrame(TerminalPicture& picture, const CellGrid& cells, int row, int column, CursorShape cursor,
                 TerminalSize size, GlyphSet glyphs, std::string& out) {
  const Geometry geometry{std::min(screenRows, size.rows), std::min(screenColumns, size.columns), size, glyphs};
  if (geometry.rows <= 0 || geometry.columns <= 0) return;

  CellGrid want;
  int differingRows = 0;
  int differingCells = 0;
  for (int r = 1; r <= geometry.rows; ++r) {
    int before = differingCells;
    for (int c = 1; c <= geometry.columns; ++c) {
      auto i = static_cast<std::size_t>(cellIndex(r, c));
      want[i] = visibleForm(cells[i]);
      if (want[i] != picture.cells[i]) ++differingCells;
    }
    if (differingCells != before) ++differingRows;
  }
  const int cursorRow = std::clamp(row, 1, geometry.rows);
  const int cursorColumn = std::clamp(column, 1, geometry.columns);

  if (cursor == CursorShape::hidden && picture.visibility != CursorVisibility::hidden) {
    // Hidden before anything is drawn, so it is never seen moving about.
    out += "\x1b[?25l";
    picture.visibility = CursorVisibility::hidden;
  }
  if (differingRows == 0) {
    placeCursor(picture, cursorRow, cursorColumn, cursor, out);
    picture.fresh = false;
    return;
  }

  const bool withinScreen = size.rows <= screenRows && size.columns <= screenColumns;
  if (picture.fresh && !withinScreen) {
    // A larger terminal is cleared once, in its own colours, so that nothing
    // of what was there before stands beside the screen.
    out += "\x1b[0m\x1b[2J";
    picture.pen = TerminalPen{true, -1, -1, false};
  }

  // Every way of getting there is tried; the shortest is sent.
  enum class Way { asShown, rotated, scrolled, cleared };
  TerminalPicture best;
  std::string bestBytes;
  bool haveBest = false;
  const int scrollLines = differingRows >= 2 && picture.pen.known ? bestScroll(picture, want, geometry) : 0;
  const bool nothingKnown = std::all_of(picture.cells.begin(), picture.cells.end(),
                                        [](Cell c) { return c == unknownCell; });
  for (Way way : {Way::asShown, Way::rotated, Way::scrolled, Way::cleared}) {
    if (way == Way::scrolled && scrollLines == 0) continue;
    if (way == Way::cleared &&
        (!withinScreen || differingRows < 2 || !clearingMayPay(want, differingCells, geometry))) {
      continue;
    }
    // Where nothing is known and the terminal can be cleared, clearing it wins.
    if (nothingKnown && withinScreen && way != Way::cleared) continue;
    if (way == Way::rotated && rotationStart(picture, want, geometry) == 0) continue;
    TerminalPicture trial = picture;
    std::string bytes;
    if (way == Way::scrolled) scrollUp(trial, want, scrollLines, geometry, bytes);
    if (way == Way::cleared) clearTerminal(trial, want, geometry, bytes);
    paintDifferences(trial, want, geometry, way == Way::rotated, bytes);
    placeCursor(trial, cursorRow, cursorColumn, cursor, bytes);
    if (!haveBest || bytes.size() < bestBytes.size()) {
      best = trial;
      bestBytes = std::move(bytes);
      haveBest = true;
    }
  }
  picture = best;
  picture.fresh = false;
  out += bestBytes;
}

std::string emergencyHandBackSequence(int row, int column) {
  // CAN ends a sequence that a signal may have cut short; the region reset
  // undoes a scroll interrupted half-way.
  return "\x18\x1b[r" + handBackSequence(row, column);
}

std::string handBackSequence(int row, int column) {
  std::string out = "\x1b[0m\x1b[0 q";
  appendCup(out, std::clamp(row, 1, screenRows), std::clamp(column, 1, screenColumns));
  out += "\x1b[?25h";
  return out;
}

}  // namespace trelkova
