#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tools/regcat_fixture.hpp"

namespace trelkova::testing {
namespace {

// What the bash completion offers for a command line: words, the last the one
// completed; run in a working folder of its own, or the one given.
std::string bashCompletes(const std::vector<std::string>& words, const std::string& workingFolder = "") {
  std::string line =
      std::string("source ") + TRELKOVA_SOURCE_DIR + "/packaging/completion/regcat.bash; COMP_WORDS=(" + REGCAT_EXE;
  for (const std::string& word : words) line += " '" + word + "'";
  line += "); COMP_CWORD=" + std::to_string(words.size()) + "; _regcat; echo \"${COMPREPLY[*]}\"";
  ScratchFolder folder;
  writeFile(folder / "script", line);
  const std::string command = "cd '" + (workingFolder.empty() ? folder.path().string() : workingFolder) +
                              "' && bash --norc --noprofile '" + (folder / "script") + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return "(cannot run bash)";
  std::string out;
  char buffer[4096];
  for (std::size_t got = 0; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
  ::pclose(pipe);
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

TEST(RegcatCompletion, BashOffersCommandsOptionsKindsSeriesAndPartNames) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{""}, "build dump find divider help --help --version"},
      {{"d"}, "dump divider"},
      {{"help", "f"}, "find"},
      {{"find", "--a"}, "--amps --ambient"},
      {{"find", "--volts", "5", "--v"}, ""},  // an option given once is not offered again
      {{"find", "--kind", ""}, "fixed adjustable all"},
      {{"dump", "--kind", "a"}, "adjustable"},
      {{"build", ""}, "fixed adjustable"},
      {{"divider", "--series", "E"}, "E12 E24 E96"},
      {{"divider", "--part", "LM31"}, "LM317 LM317L LM317-SOT223 LM317-DPAK"},
      {{"divider", "--volts", ""}, ""},
      {{"divider", "--w"}, "--wide"},
  };
  for (const auto& [words, offered] : cases) {
    SCOPED_TRACE(words.back());
    EXPECT_EQ(bashCompletes(words), offered);
  }
}

// The zsh function, with compadd and _files standing in for zsh's own, where zsh is installed.
TEST(RegcatCompletion, ZshOffersTheSameCandidates) {
  if (std::system("command -v zsh >/dev/null 2>&1") != 0) GTEST_SKIP() << "zsh is not installed";
  ScratchFolder folder;
  writeFile(folder / "script",
            std::string("compadd() { shift; print -r -- \"${(@P)1}\" }; _files() { print FILES $@ }\n") + "words=(" +
                REGCAT_EXE + " divider --series ''); CURRENT=4\n" + "source " + TRELKOVA_SOURCE_DIR +
                "/packaging/completion/_regcat\n" + "words=(" + REGCAT_EXE + " find --data ''); CURRENT=4; _regcat\n");
  FILE* pipe = ::popen(("zsh -f '" + (folder / "script") + "'").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[4096];
  for (std::size_t got = 0; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
  ::pclose(pipe);
  EXPECT_EQ(out, "E12 E24 E96\nFILES -/\n");
}

TEST(RegcatCompletion, FilesAndFoldersAreTheShellsOwn) {
  ScratchFolder folder;
  writeFile(folder / "fixed.csv", "");
  std::filesystem::create_directory(folder / "data");
  EXPECT_EQ(runInProcess({"__complete", "build", "fixed", ""}).out, ":files\n");
  EXPECT_EQ(runInProcess({"__complete", "find", "--data", ""}).out, ":folders\n");
  // The bash script then offers what the working folder holds.
  EXPECT_EQ(bashCompletes({"build", "fixed", "f"}, folder.path().string()), "fixed.csv");
  EXPECT_EQ(bashCompletes({"find", "--data", ""}, folder.path().string()), "data");
}

TEST(RegcatCompletion, PartNamesComeFromTheCatalogueTheLineNames) {
  ScratchFolder folder;
  writeFile(folder / "adjustable.csv",
            "name,max_output_voltage,min_output_voltage,max_current,max_input_voltage\nXR1,30,1.25,1,35\n");
  EXPECT_EQ(runInProcess({"__complete", "divider", "--data", folder.path().string(), "--part", ""}).out, "XR1\n");
  EXPECT_EQ(runInProcess({"__complete", "divider", "--data", folder / "none", "--part", ""}).out, "");
}

}  // namespace
}  // namespace trelkova::testing
