#pragma once
// The program's screens as the user sees them, and the texts on them.
#include <string>
#include <string_view>

#include "e2e/catalogue_records.hpp"
#include "e2e/expected_screen.hpp"

namespace trelkova::e2e {

namespace texts {
inline constexpr std::string_view kFamilyLine =
    "                         VELMORAN TISKABEL QUENDRA FALOPH                       ";
inline constexpr std::string_view kTitleLine = "     KALVENOR TEPUM ZOSTRAVEL QINDAR     ";
inline constexpr std::string_view kDescriptionLines[6] = {
    "      This program allows you to select  ", " a 3 pin IC regulator from a list of the ",
    " the most popular regulators used by     ", " hobbyist's today.  Provided is the most ",
    " importent data requird when selecting an", " IC regulator for a project.             ",
};
inline constexpr std::string_view kPressEnterLine =
    "                            Press <ENTER> to continue.                          ";

inline constexpr std::string_view kMenuHeading =
    "                     ZORT - KALVENOR TEPUM ZOSTRAVEL QINDAR                     ";
inline constexpr std::string_view kMenuPrompt =
    "                 Make a selection from the MAIN MENU then <ENTER>.              ";
inline constexpr std::string_view kMenuCaption = "              MAIN MENU            ";
inline constexpr std::string_view kMenuChoices[4] = {
    " (1) Select a fixed IC regulator.    ",
    " (2) Select a Varable IC regulator.  ",
    " (3) Quit this program.              ",
    "     Selection is                    ",
};

inline constexpr std::string_view kNoticeText = "You must select 1, 2, or 3 from the MAIN MENU";
inline constexpr std::string_view kNoticePrompt = "Press <ENTER> to return to the MAIN MENU.";

inline constexpr std::string_view kHelpLine = "        <N> for next pg       <B> back 1 pg        <Q> to quit.      ";
inline constexpr std::string_view kPageLabel = " PAGE   ";
inline constexpr std::string_view kDeviceCaption = "                 Device =                         ";

// Row 25 while the function-key label line is on.
inline constexpr std::string_view kEyLabelLine =
    "1       2       3       4       5       6       7       8       9       10      ";

inline constexpr std::string_view kHitAnyKey = "Hit any key to return to system";
inline constexpr std::string_view kBreakReport = "*Break*";
inline constexpr std::string_view kRedoFromStart = "Redo from start";
}  // namespace texts

// Box-drawing codes.
inline constexpr std::uint8_t kDoubleVertical = 186, kDoubleTopRight = 187, kDoubleBottomRight = 188,
                              kDoubleBottomLeft = 200, kDoubleTopLeft = 201, kDoubleHorizontal = 205;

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
