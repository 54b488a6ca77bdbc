// The colours the screens come in at each depth the terminal can declare:
// every cell of the title, the menu, a page of each catalogue and the
// selection notice in the VGA's own values in direct colour, in the nearest
// 256-colour entries on a 256-colour entry, in the theme's sixteen otherwise,
// and in no colour at all with NO_COLOR.
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/colour_forms.hpp"
#include "e2e/program_steps.hpp"

namespace trelkova::e2e {
namespace {

struct Depth {
  const char* name;
  std::vector<std::string> environment;  // besides LANG
  ColourForm form;
};
void PrintTo(const Depth& depth, std::ostream* out) { *out << depth.name; }

const Depth kDepths[] = {
    {"direct_from_COLORTERM", {"TERM=xterm-256color", "COLORTERM=truecolor"}, ColourForm::direct},
    {"direct_from_the_entrys_RGB", {"TERM=xterm-direct"}, ColourForm::direct},
    {"direct_in_the_built_in_family", {"COLORTERM=24bit"}, ColourForm::direct},
    {"palette256", {"TERM=xterm-256color"}, ColourForm::palette256},
    {"palette256_of_tmux", {"TERM=tmux-256color", "COLORTERM="}, ColourForm::palette256},
    {"theme_sixteen", {"TERM=xterm-16color"}, ColourForm::themePalette},
};

class ColourDepths : public ::testing::TestWithParam<Depth> {
 protected:
  DataTree tree = DataTree::withDataFiles(sampleDataFiles());
  std::vector<FixedRecord> fixed = sampleFixedCatalogue();
  std::vector<AdjustableRecord> adjustable = sampleAdjustableCatalogue();
};

TEST_P(ColourDepths, EveryCellOfEveryScreenIsInTheDepthsForm) {
  SessionOptions options;
  options.environment = {"LANG=C.UTF-8"};
  options.environment.insert(options.environment.end(), GetParam().environment.begin(), GetParam().environment.end());
  PtySession s(programIn(tree, options));
  const ColourForm form = GetParam().form;

  ASSERT_TRUE(waitForTitle(s));
  EXPECT_TRUE(coloursShownAs(s, form)) << "the title";
  s.sendKeys(keys::kEnter);
  ASSERT_TRUE(waitForMenu(s));
  EXPECT_TRUE(coloursShownAs(s, form)) << "the menu";
  s.sendKeys("1\r");
  ASSERT_TRUE(waitForFixedPage(s, 1, fixed[0]));
  EXPECT_TRUE(coloursShownAs(s, form)) << "a fixed-output page";
  s.sendKeys("q");
  ASSERT_TRUE(waitForMenu(s));
  s.sendKeys("2\r");
  ASSERT_TRUE(waitForAdjustablePage(s, 1, adjustable[0]));
  EXPECT_TRUE(coloursShownAs(s, form)) << "an adjustable-output page";
  s.sendKeys("q");
  ASSERT_TRUE(waitForMenu(s));
  s.sendKeys("7\r");
  ASSERT_TRUE(waitForNotice(s));
  EXPECT_TRUE(coloursShownAs(s, form)) << "the selection notice";
  s.sendKeys(keys::kEnter);
  quitFromMenu(s);
}

INSTANTIATE_TEST_SUITE_P(Depths, ColourDepths, ::testing::ValuesIn(kDepths),
                         [](const auto& test) { return std::string(test.param.name); });

// The SGR parameters of every CSI ... m the run sent.
std::vector<std::string> sgrParametersSent(const std::string& bytes) {
  std::vector<std::string> out;
  static const std::regex sgr(R"(\x1b\[([0-9;:]*)m)");
  for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), sgr); it != std::sregex_iterator(); ++it) {
    out.push_back((*it)[1].str());
  }
  return out;
}

// NO_COLOR (set and not empty) wins over every declaration of colours: the
// screens come in the terminal's own colours, as on an entry without any.
TEST(NoColor, TheScreensComeWithoutColourWhateverTheTerminalDeclares) {
  for (const char* term : {"TERM=xterm-256color", "TERM=xterm-direct", "TERM=linux"}) {
    SCOPED_TRACE(term);
    DataTree tree = DataTree::withDataFiles(sampleDataFiles());
    SessionOptions options;
    options.environment = {"LANG=C.UTF-8", term, "COLORTERM=truecolor", "NO_COLOR=1"};
    PtySession s(programIn(tree, options));
    CompareOptions glyphsOnly;
    glyphsOnly.colours = false;
    ASSERT_TRUE(waitForTitle(s, glyphsOnly));
    EXPECT_TRUE(noColoursShown(s)) << "the title";
    s.sendKeys(keys::kEnter);
    ASSERT_TRUE(waitForScreen(s, mainMenu(), CursorPosition{15, 39}, "the menu", glyphsOnly));
    EXPECT_TRUE(noColoursShown(s)) << "the menu";
    s.sendKeys("1\r");
    ASSERT_TRUE(asAssertion(s.waitForText(1, 1, " PAGE    1")));
    EXPECT_TRUE(noColoursShown(s)) << "a page";
    s.sendKeys("q");
    ASSERT_TRUE(waitForScreen(s, mainMenu(), CursorPosition{15, 39}, "the menu again", glyphsOnly));
    s.sendKeys("7\r");
    ASSERT_TRUE(waitForScreen(s, selectionNotice(), CursorPosition{13, 59}, "the notice", glyphsOnly));
    EXPECT_TRUE(noColoursShown(s)) << "the notice";
    s.sendKeys(keys::kEnter);
    ASSERT_TRUE(waitForScreen(s, mainMenu(), CursorPosition{15, 39}, "the menu after the notice", glyphsOnly));
    s.sendKeys("3\r");
    EXPECT_EQ(s.waitExit(), exitedWith(0));
    EXPECT_TRUE(terminalHandedBack(s));
    for (const std::string& p : sgrParametersSent(s.terminalOutput())) {
      EXPECT_TRUE(p.empty() || p == "0" || p == "5" || p == "25") << "SGR " << p << " sent";
    }
  }
}

// An empty NO_COLOR is not set (the convention's own rule).
TEST(NoColor, AnEmptyValueLeavesTheColours) {
  DataTree tree = DataTree::withDataFiles(sampleDataFiles());
  SessionOptions options;
  options.environment = {"LANG=C.UTF-8", "TERM=xterm-256color", "NO_COLOR="};
  PtySession s(programIn(tree, options));
  ASSERT_TRUE(waitForTitle(s));
  EXPECT_TRUE(coloursShownAs(s, ColourForm::palette256));
  s.sendKeys(keys::kEnter);
  quitFromMenu(s);
}

}  // namespace
}  // namespace trelkova::e2e
