#pragma once
// Steps of a user session with the program, shared by the end-to-end tests.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/catalogue_records.hpp"
#include "e2e/data_tree.hpp"
#include "e2e/expected_screen.hpp"
#include "e2e/harness/pty_session.hpp"
#include "e2e/program_screens.hpp"
#include "e2e/wait_assertion.hpp"

namespace trelkova::e2e {

// Keys as a terminal sends them.
namespace keys {
inline constexpr std::string_view kEnter = "\r";
inline constexpr std::string_view kCtrlC = "\x03";
inline constexpr std::string_view kCtrlT = "\x14";
inline constexpr std::string_view kLeft = "\x1bOD";  // as sent in the cursor-key mode the program sets
inline constexpr std::string_view kF8 = "\x1b[19~";
}  // namespace keys

// The program of this tree, in a session with the given options otherwise.
SessionOptions programIn(const DataTree& tree, SessionOptions options = {});

// FXDICREG.DAT and VARICREG.DAT of the sample catalogues.
std::map<std::string, std::string> sampleDataFiles();

// Reads output until the screen (and the cursor, when given) is as expected;
// on a timeout the failure lists the cells that differ.
::testing::AssertionResult waitForScreen(PtySession& session, const ExpectedScreen& expected,
                                         std::optional<CursorPosition> cursor, std::string_view what,
                                         const CompareOptions& options = {}, Timeout timeout = kDefaultTimeout);

// Line entries wait with the cursor shown.
::testing::AssertionResult waitForTitle(PtySession& session, const CompareOptions& options = {});
::testing::AssertionResult waitForMenu(PtySession& session);
// Title, Enter, then the menu.
::testing::AssertionResult passTitle(PtySession& session);
::testing::AssertionResult waitForFixedPage(PtySession& session, int page, const FixedRecord& record);
::testing::AssertionResult waitForAdjustablePage(PtySession& session, int page, const AdjustableRecord& record);
::testing::AssertionResult waitForNotice(PtySession& session, bool keyLabelsShown = false);
// The menu, then 3: the orderly end with status 0 and the terminal handed back.
void quitFromMenu(PtySession& session);

// Where a run waits for the user: the title prompt, the menu, and page 2 of
// the sample catalogue chosen with this menu key ('1' fixed, '2' adjustable).
struct WaitingPlace {
  const char* name;
  std::function<::testing::AssertionResult(PtySession&)> reach;
};
std::vector<WaitingPlace> waitingPlaces(char catalogueKey);

// Title, Enter, then the menu, judged by the prompts' cursors alone (where the
// screen text goes elsewhere).
::testing::AssertionResult passTitleByPrompts(PtySession& session);

// The first row whose text from `column` on starts with `utf8`; 0 when none.
int findRow(const PtySession& session, int column, std::string_view utf8);
// Whether any row of the screen contains the text.
bool screenContains(const PtySession& session, std::string_view utf8);

// Whether a byte stream holds the failure report of `message`, with its CR LF line ends.
bool streamHasReport(std::string_view bytes, std::string_view message);

// After the run: the terminal modes as at start, the cursor shown in the
// terminal's default shape, the attributes reset.
::testing::AssertionResult terminalHandedBack(const PtySession& session);

// Asserts that nothing ends the run for a moment: the program is waiting.
::testing::AssertionResult staysRunning(PtySession& session, Timeout window = 250ms);

// After "Hit any key to return to system" the program pauses and then drops the
// keys already typed; a wait longer than that pause shows whether such keys
// end the run, and a key after it is a key pressed after the prompt.
inline constexpr Timeout kEyWaitPause = 600ms;
// Waits out the pause (the run must go on) and presses a key.
::testing::AssertionResult pressKeyAfterPrompt(PtySession& session);

}  // namespace trelkova::e2e
