// The two catalogue browsers: pages drawn from the data files, N and B with
// their wrap-around, Q back to the menu, keys that change nothing, short and
// missing files.
#include <gtest/gtest.h>

#include "e2e/program_steps.hpp"

namespace trelkova::e2e {
namespace {

class RegulatorPages : public ::testing::Test {
 protected:
  std::vector<FixedRecord> fixed = sampleFixedCatalogue();
  std::vector<AdjustableRecord> adjustable = sampleAdjustableCatalogue();
};

TEST_F(RegulatorPages, FixedPagesGoForwardAndBackAndWrapAtBothEnds) {
  DataTree tree = DataTree::withDataFiles(sampleDataFiles());
  TreeContents atStart = tree.snapshot();
  PtySession s(programIn(tree));
  ASSERT_TRUE(passTitle(s));
  s.sendKeys("1\r");
  ASSERT_TRUE(waitForFixedPage(s, 1, fixed[0]));
  EXPECT_FALSE(s.cursorVisible()) << "the cursor is hidden outside line entries";

  struct Step {
    const char* key;
    int page;
  };
  const Step steps[] = {{"n", 2},  {"N", 3},  {"b", 2}, {"B", 1}, {"b", 25},
                        {"b", 24}, {"n", 25}, {"n", 1}, {"N", 2}, {"b", 1}};
  for (const auto& step : steps) {
    SCOPED_TRACE(std::string("key ") + step.key + " to page " + std::to_string(step.page));
    s.sendKeys(step.key);
    ASSERT_TRUE(waitForFixedPage(s, step.page, fixed[static_cast<std::size_t>(step.page - 1)]));
  }
  EXPECT_EQ(s.rowText(1, 1, 11), " PAGE    1 ");
  s.sendKeys("q");
  quitFromMenu(s);
  EXPECT_EQ(tree.snapshot(), atStart);
}

TEST_F(RegulatorPages, AdjustablePagesWrapAndMarkTheirLastPage) {
  DataTree tree = DataTree::withDataFiles(sampleDataFiles());
  TreeContents atStart = tree.snapshot();
  PtySession s(programIn(tree));
  ASSERT_TRUE(passTitle(s));
  s.sendKeys("2\r");
  ASSERT_TRUE(waitForAdjustablePage(s, 1, adjustable[0]));
  const std::pair<const char*, int> steps[] = {{"b", 5}, {"n", 1}, {"n", 2}, {"n", 3}, {"n", 4}, {"n", 5}};
  for (const auto& [key, page] : steps) {
    SCOPED_TRACE(std::string("key ") + key + " to page " + std::to_string(page));
    s.sendKeys(key);
    ASSERT_TRUE(waitForAdjustablePage(s, page, adjustable[static_cast<std::size_t>(page - 1)]));
  }
  EXPECT_EQ(s.rowText(1, 1, 11), "  LAST PAGE");
  s.sendKeys("Q");
  quitFromMenu(s);
  EXPECT_EQ(tree.snapshot(), atStart);
}

TEST_F(RegulatorPages, OnlyNBAndQDoAnythingAndNoKeyIsLost) {
  DataTree tree = DataTree::withDataFiles(sampleDataFiles());
  PtySession s(programIn(tree));
  ASSERT_TRUE(passTitle(s));
  s.sendKeys("1\r");
  ASSERT_TRUE(waitForFixedPage(s, 1, fixed[0]));
  // Ctrl-C, F8 (the pair 0 and the code of B), cursor keys, Enter, letters:
  // all taken from the keyboard and ignored.
  for (std::string_view key :
       {std::string_view("x"), keys::kCtrlC, keys::kF8, keys::kLeft, std::string_view("\x1b[A"), keys::kEnter,
        std::string_view("\t"), std::string_view("M"), std::string_view("\x1b[6~")}) {
    s.sendKeys(key);
  }
  ASSERT_TRUE(staysRunning(s));
  EXPECT_TRUE(showsScreen(s, fixedPage(1, fixed[0])));
  // Keys typed ahead are taken in order.
  s.sendKeys("nnnb");
  ASSERT_TRUE(waitForFixedPage(s, 3, fixed[2]));
  EXPECT_TRUE(staysRunning(s, 100ms));
  EXPECT_TRUE(showsScreen(s, fixedPage(3, fixed[2])));
  s.sendKeys("q");
  quitFromMenu(s);
}

TEST_F(RegulatorPages, AnIdlePageSendsNothingToTheTerminal) {
  DataTree tree = DataTree::withDataFiles(sampleDataFiles());
  PtySession s(programIn(tree));
  ASSERT_TRUE(passTitle(s));
  s.sendKeys("1\r");
  ASSERT_TRUE(waitForFixedPage(s, 1, fixed[0]));
  s.pumpFor(100ms);
  // The help line is rewritten on every poll, but it does not change.
  std::size_t before = s.bytesReceived();
  ASSERT_TRUE(staysRunning(s, 300ms));
  EXPECT_EQ(s.bytesReceived(), before);
  s.sendKeys("q");
  quitFromMenu(s);
}

TEST_F(RegulatorPages, KeysTypedBeforeThePageIsDrawnAreNotLost) {
  DataTree tree = DataTree::withDataFiles(sampleDataFiles());
  PtySession s(programIn(tree));
  ASSERT_TRUE(passTitle(s));
  s.sendKeys("2\rnnn");
  ASSERT_TRUE(waitForAdjustablePage(s, 4, adjustable[3]));
  s.sendKeys("q");
  quitFromMenu(s);
}

TEST_F(RegulatorPages, AWholeSessionThroughBothCataloguesAndBack) {
  DataTree tree = DataTree::withDataFiles(sampleDataFiles());
  TreeContents atStart = tree.snapshot();
  PtySession s(programIn(tree));
  ASSERT_TRUE(passTitle(s));
  s.sendKeys("1\r");
  ASSERT_TRUE(waitForFixedPage(s, 1, fixed[0]));
  s.sendKeys("n");
  ASSERT_TRUE(waitForFixedPage(s, 2, fixed[1]));
  s.sendKeys("q");
  ASSERT_TRUE(waitForMenu(s));
  // The reset before the menu closed the file: it opens again, at page 1.
  s.sendKeys("1\r");
  ASSERT_TRUE(waitForFixedPage(s, 1, fixed[0]));
  s.sendKeys("Q");
  ASSERT_TRUE(waitForMenu(s));
  s.sendKeys("2\r");
  ASSERT_TRUE(waitForAdjustablePage(s, 1, adjustable[0]));
  s.sendKeys("n");
  ASSERT_TRUE(waitForAdjustablePage(s, 2, adjustable[1]));
  s.sendKeys("q");
  ASSERT_TRUE(waitForMenu(s));
  s.sendKeys("3\r");
  EXPECT_EQ(s.waitExit(), exitedWith(0));
  EXPECT_TRUE(showsScreen(s, quitScreen()));
  EXPECT_TRUE(terminalHandedBack(s));
  EXPECT_EQ(tree.snapshot(), atStart) << "the data files were changed";
}

TEST_F(RegulatorPages, AMissingFileIsCreatedEmptyAndEveryPageShowsZeros) {
  DataTree tree = DataTree::withDataFiles({{"VARICREG.DAT", encodeAdjustableFile(adjustable)}});
  PtySession s(programIn(tree));
  ASSERT_TRUE(passTitle(s));
  s.sendKeys("1\r");
  ASSERT_TRUE(waitForFixedPage(s, 1, zeroFixedRecord()));
  s.sendKeys("b");
  ASSERT_TRUE(waitForFixedPage(s, 25, zeroFixedRecord()));
  s.sendKeys("q");
  quitFromMenu(s);
  TreeContents after = tree.snapshot();
  ASSERT_EQ(after.count("drive_c/TRELKOVA/FXDICREG.DAT"), 1u) << "the created file stays";
  EXPECT_EQ(after["drive_c/TRELKOVA/FXDICREG.DAT"], "");
  EXPECT_EQ(after["drive_c/TRELKOVA/VARICREG.DAT"], encodeAdjustableFile(adjustable));
}

TEST_F(RegulatorPages, AShortFileGivesZerosPastItsEnd) {
  // The file ends 10 bytes into slot 3: its name and output voltage and the
  // low byte of its current are there, the rest reads as zero bytes.
  std::string bytes = encodeFixedFile(fixed).substr(0, 2 * 20 + 10);
  DataTree tree = DataTree::withDataFiles({{"FXDICREG.DAT", bytes}, {"VARICREG.DAT", ""}});
  TreeContents atStart = tree.snapshot();
  FixedRecord partial = fixed[2];
  partial.maxCurrent = 0;  // 1.5 has a zero low byte
  partial.maxCurrentText = " 0";
  partial.maxInputVoltage = 0;
  partial.minInputVoltage = 0;
  PtySession s(programIn(tree));
  ASSERT_TRUE(passTitle(s));
  s.sendKeys("1\r");
  ASSERT_TRUE(waitForFixedPage(s, 1, fixed[0]));
  s.sendKeys("nn");
  ASSERT_TRUE(waitForFixedPage(s, 3, partial));
  s.sendKeys("n");
  ASSERT_TRUE(waitForFixedPage(s, 4, zeroFixedRecord()));
  s.sendKeys("q");
  ASSERT_TRUE(waitForMenu(s));
  s.sendKeys("2\r");
  ASSERT_TRUE(waitForAdjustablePage(s, 1, zeroAdjustableRecord()));
  s.sendKeys("q");
  quitFromMenu(s);
  EXPECT_EQ(tree.snapshot(), atStart) << "reading past the end changes nothing";
}

TEST_F(RegulatorPages, FilesOfExactlyTheBytesReadGiveCompleteLastPages) {
  DataTree tree = DataTree::withDataFiles({{"FXDICREG.DAT", encodeFixedFile(fixed).substr(0, 497)},
                                           {"VARICREG.DAT", encodeAdjustableFile(adjustable).substr(0, 135)}});
  PtySession s(programIn(tree));
  ASSERT_TRUE(passTitle(s));
  s.sendKeys("1\rb");
  ASSERT_TRUE(waitForFixedPage(s, 25, fixed[24]));
  s.sendKeys("q");
  ASSERT_TRUE(waitForMenu(s));
  s.sendKeys("2\rb");
  ASSERT_TRUE(waitForAdjustablePage(s, 5, adjustable[4]));
  s.sendKeys("q");
  quitFromMenu(s);
}

TEST_F(RegulatorPages, TheBundledCatalogueShowsAndStaysUnchanged) {
  DataTree tree = DataTree::withBundledCatalogue();
  TreeContents atStart = tree.snapshot();
  PtySession s(programIn(tree));
  ASSERT_TRUE(passTitle(s));
  s.sendKeys("1\r");
  ASSERT_TRUE(asAssertion(s.waitForText(1, 1, std::string(texts::kPageLabel) + " 1 " + std::string(texts::kHelpLine))));
  ASSERT_TRUE(asAssertion(s.waitForText(8, 16, texts::kDeviceCaption.substr(0, 26))));
  s.sendKeys("b");
  ASSERT_TRUE(asAssertion(s.waitForText(1, 1, " LAST PAGE " + std::string(texts::kHelpLine))));
  s.sendKeys("q");
  ASSERT_TRUE(waitForMenu(s));
  s.sendKeys("2\rb");
  ASSERT_TRUE(asAssertion(s.waitForText(1, 1, "  LAST PAGE" + std::string(texts::kHelpLine))));
  s.sendKeys("q");
  quitFromMenu(s);
  EXPECT_EQ(tree.snapshot(), atStart) << "the catalogue files were changed";
}

}  // namespace
}  // namespace trelkova::e2e
