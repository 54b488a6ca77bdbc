// Terminals of other sizes: the 80 x 25 screen takes their top-left corner,
// a smaller one shows what fits with a notice of the size on its last row,
// and a resize repaints the whole screen.
#include <csignal>

#include <gtest/gtest.h>

#include "e2e/program_steps.hpp"

namespace trelkova::e2e {
namespace {

std::string sizeNotice(int rows, int columns) {
  std::string text =
      "Terminal " + std::to_string(columns) + "x" + std::to_string(rows) + ", needs 80x25: enlarge the window";
  return text.substr(0, static_cast<std::size_t>(columns));
}

// A terminal smaller than 80 x 25 shows the cells of the screen that fit; its
// last row holds the notice in reverse video from column 1 and, after the
// notice, the screen's cells. Nothing else is in reverse video.
::testing::AssertionResult waitForScreenWithNotice(PtySession& s, const ExpectedScreen& screen, std::string_view what) {
  const int rows = s.rows();
  const int columns = s.columns();
  const std::string notice = sizeNotice(rows, columns);
  const int noticeEnd = static_cast<int>(notice.size());
  ExpectedScreen shown(-1, rows, columns);  // rows below the screen: not checked
  for (int row = 1; row <= std::min(rows, screen.rows()); ++row) {
    for (int column = 1; column <= std::min(columns, screen.columns()); ++column) {
      shown.at(row, column) = screen.at(row, column);
    }
  }
  shown.put(rows, 1, notice, -1, -1);
  auto reverseProblems = [&] {
    std::string problems;
    for (int row = 1; row <= rows; ++row) {
      for (int column = 1; column <= columns; ++column) {
        bool want = row == rows && column <= noticeEnd;
        if (s.cell(row, column).reverse != want) {
          problems += std::to_string(row) + "," + std::to_string(column) +
                      (want ? " is not in reverse video; " : " is in reverse video; ");
        }
      }
    }
    return problems;
  };
  auto done = [&] { return screenMatches(s, shown) && reverseProblems().empty(); };
  if (s.waitFor(done, what)) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure()
                 << "timed out waiting for " << what << " with the notice \"" << notice << "\" on row " << rows << "\n";
  for (const auto& d : screenDifferences(s, shown)) failure << "  " << d << "\n";
  std::string reverse = reverseProblems();
  if (!reverse.empty()) failure << "  " << reverse.substr(0, 400) << "\n";
  return failure << s.screenDump();
}

// At 80 x 25 or more: the screen exact and nothing in reverse video.
::testing::AssertionResult noticeGone(const PtySession& s) {
  for (int row = 1; row <= s.rows(); ++row) {
    for (int column = 1; column <= s.columns(); ++column) {
      if (s.cell(row, column).reverse) {
        return ::testing::AssertionFailure() << row << "," << column << " is still in reverse video\n"
                                             << s.screenDump();
      }
    }
  }
  return ::testing::AssertionSuccess();
}

struct SmallSize {
  int rows;
  int columns;
};

// The common window size, one row or column short, the notice cut to the
// width, and a last row below the screen.
const SmallSize kSmallSizes[] = {{24, 80}, {20, 60}, {25, 79}, {10, 40}, {30, 70}};

TEST(TerminalSize, ASmallTerminalShowsTheNoticeOnItsLastRowUntilItIsLargeEnough) {
  for (const auto& size : kSmallSizes) {
    SCOPED_TRACE(std::to_string(size.columns) + " x " + std::to_string(size.rows));
    DataTree tree = DataTree::withDataFiles(sampleDataFiles());
    SessionOptions options;
    options.rows = size.rows;
    options.columns = size.columns;
    PtySession s(programIn(tree, options));
    ASSERT_TRUE(waitForScreenWithNotice(s, titleScreen(), "the title screen"));

    // Keys work as before.
    s.sendKeys(keys::kEnter);
    ASSERT_TRUE(waitForScreenWithNotice(s, mainMenu(), "the menu"));
    s.sendKeys("1\r");
    ASSERT_TRUE(waitForScreenWithNotice(s, fixedPage(1, sampleFixedCatalogue()[0]), "the first fixed page"));

    s.resize(25, 80);
    ASSERT_TRUE(waitForFixedPage(s, 1, sampleFixedCatalogue()[0]));
    EXPECT_TRUE(noticeGone(s));
    s.sendKeys("q");
    ASSERT_TRUE(waitForMenu(s));
    EXPECT_TRUE(noticeGone(s));

    s.resize(size.rows, size.columns);
    ASSERT_TRUE(waitForScreenWithNotice(s, mainMenu(), "the menu after shrinking again"));
    s.resize(30, 100);
    ASSERT_TRUE(waitForMenu(s));
    EXPECT_TRUE(noticeGone(s));
    quitFromMenu(s);
  }
}

// The notice is no part of the program's screen: the end takes it away, and
// its row shows what the screen holds there (the blue of the cleared screen
// after 3), or below the screen nothing.
TEST(TerminalSize, TheNoticeIsTakenAwayAtTheEnd) {
  for (const auto& size : {SmallSize{24, 80}, SmallSize{30, 70}}) {
    SCOPED_TRACE(std::to_string(size.columns) + " x " + std::to_string(size.rows));
    SessionOptions options;
    options.rows = size.rows;
    options.columns = size.columns;
    PtySession s(options);
    ASSERT_TRUE(waitForScreenWithNotice(s, titleScreen(), "the title screen"));
    s.sendKeys(keys::kEnter);
    ASSERT_TRUE(waitForScreenWithNotice(s, mainMenu(), "the menu"));
    s.sendKeys("3\r");
    EXPECT_EQ(s.waitExit(), exitedWith(0));
    EXPECT_TRUE(terminalHandedBack(s));
    EXPECT_TRUE(noticeGone(s));
    const int row = s.rows();
    EXPECT_EQ(s.rowText(row), std::string(static_cast<std::size_t>(s.columns()), ' ')) << s.screenDump();
    for (int column = 1; column <= s.columns() && row <= 25; ++column) {
      ASSERT_EQ(s.cell(row, column).background, blue) << "column " << column << "\n" << s.screenDump();
    }
  }
}

TEST(TerminalSize, ASmallerTerminalShowsWhatFitsAndAResizeRepaintsEverything) {
  SessionOptions options;
  options.rows = 20;
  options.columns = 60;
  PtySession s(options);
  ASSERT_TRUE(waitForScreenWithNotice(s, titleScreen(), "the part of the title screen that fits"));

  // Typed where the terminal cannot show it; a resize shows it.
  s.sendKeys("abc");
  ExpectedScreen screen = titleScreen();
  screen.put(25, 55, "abc", brightWhite, blue);
  s.resize(25, 80);
  ASSERT_TRUE(waitForScreen(s, screen, CursorPosition{25, 58}, "the whole screen after growing to 80 x 25"));

  s.resize(30, 100);
  ASSERT_TRUE(waitForScreen(s, screen, CursorPosition{25, 58}, "the screen in the corner of 100 x 30"));

  s.resize(10, 40);
  ASSERT_TRUE(waitForScreenWithNotice(s, screen, "the part that fits in 40 x 10"));

  s.resize(25, 80);
  ASSERT_TRUE(waitForScreen(s, screen, CursorPosition{25, 58}, "the whole screen again"));
  s.sendSignal(SIGTERM);
  EXPECT_EQ(s.waitExit(), exitedWith(128 + SIGTERM));
  EXPECT_TRUE(terminalHandedBack(s));
}

TEST(TerminalSize, ALargerTerminalHoldsTheScreenInItsTopLeftCorner) {
  SessionOptions options;
  options.rows = 40;
  options.columns = 132;
  PtySession s(options);
  ASSERT_TRUE(waitForTitle(s));
  s.sendKeys("xy");
  ExpectedScreen screen = titleScreen();
  screen.put(25, 55, "xy", brightWhite, blue);
  ASSERT_TRUE(waitForScreen(s, screen, CursorPosition{25, 57}, "the echo in the corner"));
  s.sendSignal(SIGTERM);
  EXPECT_EQ(s.waitExit(), exitedWith(128 + SIGTERM));
  EXPECT_TRUE(terminalHandedBack(s));
}

}  // namespace
}  // namespace trelkova::e2e
