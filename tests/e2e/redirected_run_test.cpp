// Whole runs with standard input and output redirected: a key script in, the
// screen texts out as a byte stream with CR LF line ends.
#include <gtest/gtest.h>

#include "e2e/program_steps.hpp"

namespace trelkova::e2e {
namespace {

// Each piece must come after the previous one.
::testing::AssertionResult containsInOrder(const std::string& bytes, const std::vector<std::string>& pieces) {
  std::size_t at = 0;
  for (const auto& piece : pieces) {
    std::size_t found = bytes.find(piece, at);
    if (found == std::string::npos) {
      return ::testing::AssertionFailure() << "missing after byte " << at << ": \"" << piece << "\"";
    }
    at = found + piece.size();
  }
  return ::testing::AssertionSuccess();
}

bool everyLineFeedFollowsACarriageReturn(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return false;
  }
  return true;
}

struct RedirectedResult {
  std::string stdoutBytes;
  ExitStatus status;
};

RedirectedResult runWithScript(const DataTree& tree, const std::string& script) {
  SessionOptions options = programIn(tree);
  std::string input = tree.scratchFile("keys");
  std::string output = tree.scratchFile("stdout");
  writeFile(input, script);
  options.standardInput = StreamTarget::toFile(input);
  options.standardOutput = StreamTarget::toFile(output);
  PtySession s(options);
  auto status = s.waitExit();
  EXPECT_TRUE(status.has_value()) << s.screenDump();
  EXPECT_TRUE(terminalHandedBack(s));
  return {readFile(output), status.value_or(ExitStatus{})};
}

TEST(RedirectedRun, ThePageTextsComeOutInOrderAndTheEndOfInputInABrowserEndsWithZero) {
  DataTree tree = DataTree::withDataFiles(sampleDataFiles());
  TreeContents atStart = tree.snapshot();
  RedirectedResult run = runWithScript(tree, "\r1\rnbq2\rb");
  EXPECT_EQ(run.status, exitedWith(0)) << "the end of input inside a browser is an orderly end";
  const std::string helpLine = std::string(texts::kHelpLine) + "\r\n";
  // clang-format off
  EXPECT_TRUE(containsInOrder(run.stdoutBytes, {
      std::string(texts::kFamilyLine) + "\r\n",
      std::string(texts::kTitleLine) + "\r\n",
      std::string(texts::kPressEnterLine) + "\r\n",
      std::string(texts::kMenuHeading) + "\r\n",
      std::string(texts::kMenuPrompt) + "\r\n",
      std::string(texts::kMenuChoices[0]) + "\r\n",
      // Page 1 of the fixed regulators, then page 2, then page 1 again.
      " PAGE    1 \r\n", std::string(texts::kDeviceCaption) + "\r\n", "RG01   \r\n",
      " Regulated output voltage is  2 volts            \r\n",
      " Maximum current capability is  .5 amps          \r\n",
      " Maximum recommended input voltage is  31 volts  \r\n",
      " Minimum recommended input voltage is  4 volts  \r\n",
      helpLine,
      " PAGE    2 \r\n", " Maximum current capability is  1 amps          \r\n", helpLine,
      " PAGE    1 \r\n", helpLine,
      // Back at the menu, then page 1 and the last page of the adjustable regulators.
      std::string(texts::kMenuHeading) + "\r\n",
      " PAGE    1 \r\n", "ADJ01    \r\n",
      " Maximum regulated output voltage is  37 volts\r\n",
      " Minimum regulated output voltage is  1.25 volts\r\n",
      " Maximum current capability is 1.5 amps\r\n",
      " Maximum recommended input voltage is 40 volts\r\n",
      " PAGE    5 \r\n", " LAST PAGE\r\n", "ADJ05-NEG\r\n",
      " Maximum regulated output voltage is -1.25 volts\r\n",
  })) << run.stdoutBytes;
  // clang-format on
  EXPECT_TRUE(everyLineFeedFollowsACarriageReturn(run.stdoutBytes));
  EXPECT_EQ(run.stdoutBytes.find(texts::kHitAnyKey), std::string::npos);
  EXPECT_EQ(tree.snapshot(), atStart);
}

TEST(RedirectedRun, TheEndOfInputInsideTheMenuIsInputPastEndOfFile) {
  DataTree tree = DataTree::withDataFiles(sampleDataFiles());
  RedirectedResult run = runWithScript(tree, "typed on the title\r12");
  EXPECT_EQ(run.status, exitedWith(255));
  EXPECT_TRUE(streamHasReport(run.stdoutBytes, "Input past end of file")) << run.stdoutBytes;
  EXPECT_EQ(run.stdoutBytes.find(texts::kHitAnyKey), std::string::npos) << "no prompt and no wait";
}

TEST(RedirectedRun, SelectionThreeEndsTheRunWithZero) {
  DataTree tree = DataTree::withDataFiles(sampleDataFiles());
  RedirectedResult run = runWithScript(tree, "\r3\r");
  EXPECT_EQ(run.status, exitedWith(0));
  EXPECT_TRUE(containsInOrder(run.stdoutBytes, {std::string(texts::kMenuPrompt) + "\r\n"}));
}

}  // namespace
}  // namespace trelkova::e2e
