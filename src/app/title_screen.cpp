#include <array>
#include <string_view>

#include "app/program.hpp"
#include "app/screen_steps.hpp"

namespace trelkova {

namespace {

constexpr std::string_view kFamilyLine =
    "                         VELMORAN TISKABEL QUENDRA FALOPH                       ";
constexpr std::string_view kTitleLine = "     KALVENOR TEPUM ZOSTRAVEL QINDAR     ";
constexpr std::string_view kNoticeLine = "   Regulator data at the touch of a key  ";
constexpr std::string_view kPressEnterLine =
    "                            Press <ENTER> to continue.                          ";

constexpr std::array<std::string_view, 6> kDescriptionLines{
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
  writeAt(s, 2, 1, kFamilyLine);
  writeAt(s, 6, 21, kTitleLine);
  writeAt(s, 7, 21, kNoticeLine);

  // The upper box.
  s.setColors(14, 9);
  boxEdge(s, 5, 20, 41, 62, kBoxTopLeft, kBoxTopRight);
  repeatAt(s, 6, 20, 1, kBoxVertical);
  repeatAt(s, 6, 62, 1, kBoxVertical);
  repeatAt(s, 7, 20, 1, kBoxVertical);
  repeatAt(s, 7, 62, 1, kBoxVertical);
  boxEdge(s, 8, 20, 41, 62, kBoxBottomLeft, kBoxBottomRight);

  // The lower box.
  boxEdge(s, 11, 20, 41, 62, kBoxTopLeft, kBoxTopRight);
  for (int row = 12; row <= 17; ++row) {
    repeatAt(s, row, 20, 1, kBoxVertical);
    repeatAt(s, row, 62, 1, kBoxVertical);
  }
  repeatAt(s, 18, 20, 1, kBoxBottomLeft);
  repeatAt(s, 18, 62, 1, kBoxBottomRight);
  repeatAt(s, 18, 21, 41, kBoxHorizontal);

  // Shadows; the lower box's right-hand one starts a row below its first inner row.
  s.setColors(0, 0);
  for (int row = 6; row <= 8; ++row) writeAt(s, row, 63, "  ");
  writeAt(s, 9, 22, repeatChar(43, ' '));
  for (int row = 13; row <= 19; ++row) writeAt(s, row, 63, "  ");
  writeAt(s, 19, 22, repeatChar(43, ' '));

  s.setColors(15, 1);
  for (int i = 0; i < 6; ++i) writeAt(s, 12 + i, 21, kDescriptionLines[static_cast<std::size_t>(i)]);
  writeAt(s, 25, 1, kPressEnterLine);

  s.moveCursor(25, 55);
  program.variables.titleReply = program.keyboard.readLine("");
}

}  // namespace trelkova
