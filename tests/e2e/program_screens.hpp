#pragma once
// The program's screens as the user sees them, and the texts on them.
#include <string>
#include <string_view>

#include "e2e/catalogue_records.hpp"
#include "e2e/expected_screen.hpp"

namespace trelkova::e2e {

namespace texts {
inline constexpr std::string_view familyLine =
    "                         VELMORAN TISKABEL QUENDRA FALOPH                       ";
inline constexpr std::string_view titleLine = "     KALVENOR TEPUM ZOSTRAVEL QINDAR     ";
inline constexpr std::string_view descriptionLines[6] = {
    "      This program allows you to select  ", " a 3 pin IC regulator from a list of the ",
    " the most popular regulators used by     ", " hobbyist's today.  Provided is the most ",
    " importent data requird when selecting an", " IC regulator for a project.             ",
};
inline constexpr std::string_view pressEnterLine =
    "                            Press <ENTER> to continue.                          ";

inline constexpr std::string_view menuHeading =
    "                     ZORT - KALVENOR TEPUM ZOSTRAVEL QINDAR                     ";
inline constexpr std::string_view menuPrompt =
    "                 Make a selection from the MAIN MENU then <ENTER>.              ";
inline constexpr std::string_view menuCaption = "              MAIN MENU            ";
inline constexpr std::string_view menuChoices[4] = {
    " (1) Select a fixed IC regulator.    ",
    " (2) Select a Varable IC regulator.  ",
    " (3) Quit this program.              ",
    "     Selection is                    ",
};

inline constexpr std::string_view noticeText = "You must select 1, 2, or 3 from the MAIN MENU";
inline constexpr std::string_view noticePrompt = "Press <ENTER> to return to the MAIN MENU.";

inline constexpr std::string_view helpLine = "        <N> for next pg       <B> back 1 pg        <Q> to quit.      ";
inline constexpr std::string_view pageLabel = " PAGE   ";
inline constexpr std::string_view deviceCaption = "                 Device =                         ";

// Row 25 while the function-key label line is on.
inline constexpr std::string_view keyLabelLine =
    "1       2       3       4       5       6       7       8       9       10      ";

inline constexpr std::string_view hitAnyKey = "Hit any key to return to system";
inline constexpr std::string_view breakReport = "*Break*";
inline constexpr std::string_view redoFromStart = "Redo from start";
}  // namespace texts

// Box-drawing codes.
inline constexpr std::uint8_t doubleVertical = 186, doubleTopRight = 187, doubleBottomRight = 188,
                              doubleBottomLeft = 200, doubleTopLeft = 201, doubleHorizontal = 205;

// The title screen while the program waits for Enter (the cursor at 25,55).
ExpectedScreen titleScreen();
// The main menu while the user types the selection (the cursor at 15,39).
ExpectedScreen mainMenu();
// The invalid-selection notice (the cursor at 13,59); row 25 carries the
// function-key label line when it was left on.
ExpectedScreen selectionNotice(bool keyLabelsShown = false);
// A catalogue page while its key loop runs.
ExpectedScreen fixedPage(int page, const FixedRecord& record);
ExpectedScreen adjustablePage(int page, const AdjustableRecord& record);
// After selection 3: blank, bright white on blue.
ExpectedScreen quitScreen();

// A failure report line: "<message> in module TRELKOVA at address XXXX:XXXX".
bool isReportLine(std::string_view rowText, std::string_view message);

}  // namespace trelkova::e2e
