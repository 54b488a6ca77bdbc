#include <array>
#include <string_view>

#include "app/program.hpp"
#include "app/screen_steps.hpp"

namespace trelkova {

namespace {

constexpr std::string_view kHeadingLine =
    "                     ZORT - KALVENOR TEPUM ZOSTRAVEL QINDAR                     ";
constexpr std::string_view kSelectionPromptLine =
    "                 Make a selection from the MAIN MENU then <ENTER>.              ";
constexpr std::string_view kCaptionLine = "              MAIN MENU            ";

struct PanelLine {
  int row;
  std::string_view text;
};
constexpr std::array<PanelLine, 4> kChoiceLines{{
    {9, " (1) Select a fixed IC regulator.    "},
    {11, " (2) Select a Varable IC regulator.  "},
    {13, " (3) Quit this program.              "},
    {15, "     Selection is                    "},
}};

constexpr std::string_view kNoticeText = "You must select 1, 2, or 3 from the MAIN MENU";
constexpr std::string_view kNoticePrompt = "Press <ENTER> to return to the MAIN MENU.";

}  // namespace

Text showMainMenu(Program& program) {
  TextScreen& s = program.screen;

  // A label line left on by Ctrl-T in an earlier entry would make the move
  // to row 25 below fail; the menu is always drawn without it.
  if (s.keyLabelsShown()) s.toggleKeyLabels();

  s.setTextMode(0);
  s.setColors(0, 3);
  s.clearScreen();

  // Drawn on row 2; the line end on row 25 scrolls it up to row 1.
  s.setColors(15, 1);
  writeAt(s, 2, 1, kHeadingLine);
  writeAt(s, 25, 1, kSelectionPromptLine);

  s.setColors(14, 9);
  // The right corners go over the last double line of each run.
  boxEdge(s, 5, 23, 36, 59, kBoxTopLeft, kBoxTopRight);
  repeatAt(s, 6, 23, 1, kBoxVertical);
  repeatAt(s, 6, 59, 1, kBoxVertical);
  writeAt(s, 6, 24, kCaptionLine);
  boxEdge(s, 7, 23, 36, 59, kBoxBottomLeft, kBoxBottomRight);

  s.setColors(0, 7);
  for (int row = 8; row <= 16; row += 2) writeAt(s, row, 23, repeatChar(38, ' '));

  // The shadow also covers column 60 of the grey rows.
  s.setColors(0, 0);
  for (int row = 6; row <= 17; ++row) writeAt(s, row, 60, "  ");
  writeAt(s, 17, 24, repeatChar(38, ' '));

  s.setColors(0, 7);
  for (const PanelLine& line : kChoiceLines) writeAt(s, line.row, 23, line.text);

  // The input field covers the word "is" of the label.
  s.setColors(15, 1);
  writeAt(s, 15, 38, "   ");
  s.moveCursor(15, 39);
  return program.keyboard.readLine("");
}

void showSelectionError(Program& program) {
  TextScreen& s = program.screen;
  s.setColors(15, std::nullopt);
  s.clearScreen();
  s.beep();
  writeAt(s, 11, 15, kNoticeText);
  s.moveCursor(13, 18);
  program.keyboard.readLine(kNoticePrompt);
}

}  // namespace trelkova
