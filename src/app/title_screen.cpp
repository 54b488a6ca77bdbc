#include <array>
#include <string_view>

#include "app/program.hpp"
#include "app/screen_steps.hpp"

namespace trelkova {

namespace {

constexpr std::string_view familyLine =
    "                         VELMORAN TISKABEL QUENDRA FALOPH                       ";
constexpr std::string_view titleLine = "     KALVENOR TEPUM ZOSTRAVEL QINDAR     ";
constexpr std::string_view noticeLine = "   Regulator data at the touch of a key  ";
constexpr std::string_view pressEnterLine =
    "                            Press <ENTER> to continue.                          ";

constexpr std::array<std::string_view, 6> descriptionLines{
    "      This program allows you to select  ", " a 3 pin IC regulator from a list of the ",
    " the most popular regulators used by     ", " hobbyist's today.  Provided is the most ",
    " importent data requird when selecting an", " IC regulator for a project.             ",
};

}  // namespace

// Drawn on rows 2-19; the line end of the press-Enter line on row 25 then
// scrolls everything above it up by one row, which is what the user sees.
void showTitleScreen(Program& program) {
  TextScreen& s = program.screen;

  s.setColors(1, 3);
  s.clearScreen();

  s.setColors(15, 1);
  writeAt(s, 2, 1, familyLine);
  writeAt(s, 6, 21, titleLine);
  writeAt(s, 7, 21, noticeLine);

  // The upper box.
  s.setColors(14, 9);
  boxEdge(s, 5, 20, 41, 62, boxTopLeft, boxTopRight);
  repeatAt(s, 6, 20, 1, boxVertical);
  repeatAt(s, 6, 62, 1, boxVertical);
  repeatAt(s, 7, 20, 1, boxVertical);
  repeatAt(s, 7, 62, 1, boxVertical);
  boxEdge(s, 8, 20, 41, 62, boxBottomLeft, boxBottomRight);

  // The lower box.
  boxEdge(s, 11, 20, 41, 62, boxTopLeft, boxTopRight);
  for (int row = 12; row <= 17; ++row) {
    repeatAt(s, row, 20, 1, boxVertical);
    repeatAt(s, row, 62, 1, boxVertical);
  }
  repeatAt(s, 18, 20, 1, boxBottomLeft);
  repeatAt(s, 18, 62, 1, boxBottomRight);
  repeatAt(s, 18, 21, 41, boxHorizontal);

  // Shadows; the lower box's right-hand one starts a row below its first inner row.
  s.setColors(0, 0);
  for (int row = 6; row <= 8; ++row) writeAt(s, row, 63, "  ");
  writeAt(s, 9, 22, repeatChar(43, ' '));
  for (int row = 13; row <= 19; ++row) writeAt(s, row, 63, "  ");
  writeAt(s, 19, 22, repeatChar(43, ' '));

  s.setColors(15, 1);
  for (int i = 0; i < 6; ++i) writeAt(s, 12 + i, 21, descriptionLines[static_cast<std::size_t>(i)]);
  writeAt(s, 25, 1, pressEnterLine);

  s.moveCursor(25, 55);
  program.variables.titleReply = program.keyboard.readLine("");
}

}  // namespace trelkova
