#include <gtest/gtest.h>

#include "regcat/regulator_search.hpp"
#include "tools/regcat_fixture.hpp"

namespace trelkova::testing {
namespace {

const std::string bundledFolder = TRELKOVA_BUILD_DIR "/share/trelkova/drive_c/TRELKOVA";

struct FindCase {
  std::vector<std::string> need;
  std::string found;
};

TEST(RegcatFind, SelectsTheBundledDevicesThatMeetTheNeed) {
  const FindCase cases[] = {
      {{"--volts", "5", "--amps", "1", "--input", "12"},
       "fixed page 1: 7805, 5 V, 1.5 A, input 7 to 35 V\n"
       "fixed page 21: LM2940, 5 V, 1 A, input 6 to 26 V\n"
       "fixed page 23: LM323, 5 V, 3 A, input 8 to 20 V\n"
       "fixed page 24: 78T05, 5 V, 3 A, input 8 to 35 V\n"
       "adjustable page 1: LM317, 1.25 to 37 V, 1.5 A, input up to 40 V\n"
       "adjustable page 3: LM350, 1.25 to 33 V, 3 A, input up to 35 V\n"
       "adjustable page 4: LM338, 1.25 to 32 V, 5 A, input up to 35 V\n"},
      // A negative supply: the negative parts only, the input between -15 and -35 V.
      {{"--volts", "-12", "--amps", "0.1", "--input", "-18"},
       "fixed page 16: 7912, -12 V, 1.5 A, input -15 to -35 V\n"
       "fixed page 20: 79L12, -12 V, 0.1 A, input -15 to -35 V\n"
       "adjustable page 2: LM337, -1.25 to -37 V, 1.5 A, input up to -40 V\n"},
      // Low dropout: 6 V in is the minimum input of the LM2940 and LM2931, too little for the others.
      {{"--volts", "5", "--amps", "0.1", "--input", "6"},
       "fixed page 21: LM2940, 5 V, 1 A, input 6 to 26 V\n"
       "fixed page 22: LM2931, 5 V, 0.1 A, input 6 to 26 V\n"},
      {{"--volts", "12", "--amps", "4", "--input", "20", "--kind", "adjustable"},
       "adjustable page 4: LM338, 1.25 to 32 V, 5 A, input up to 35 V\n"},
      // The maximum input voltage counts: 36 V is beyond the 35 V of the 78xx parts.
      {{"--volts=24", "--amps=1", "--input=36", "--kind=fixed"}, "fixed page 9: 7824, 24 V, 1.5 A, input 27 to 40 V\n"},
  };
  for (const FindCase& c : cases) {
    std::vector<std::string> words{"find", "--data", bundledFolder};
    words.insert(words.end(), c.need.begin(), c.need.end());
    SCOPED_TRACE(c.need[1]);
    const RegcatResult result = runInProcess(words);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.found);
    EXPECT_EQ(result.err, "");
  }
}

TEST(RegcatFind, SaysSoWhenNoDeviceMeetsTheNeed) {
  const RegcatResult result = runInProcess(
      {"find", "--data", bundledFolder, "--volts", "7", "--amps", "1", "--input", "12", "--kind", "fixed"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "regcat: no device gives 7 V at 1 A from 12 V\n");
}

TEST(RegcatFind, ReadsTheProgramsOwnDataFolderByDefault) {
  const RegcatResult result = runExecutable({"find", "--volts", "-5", "--amps", "1", "--input", "-9"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "fixed page 14: 7905, -5 V, 1.5 A, input -7 to -35 V\n"
            "adjustable page 2: LM337, -1.25 to -37 V, 1.5 A, input up to -40 V\n");
}

TEST(RegcatFind, AMissingDataFileIsAFault) {
  ScratchFolder folder;
  const RegcatResult result =
      runInProcess({"find", "--data", folder.path(), "--volts", "5", "--amps", "1", "--input", "12"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "regcat: cannot read " + (folder / "FXDICREG.DAT") + ": No such file or directory\n");
}

TEST(RegulatorSearch, BoundsAreIncluded) {
  FixedRegulatorRecord fixed;
  fixed.outputVoltage = -5, fixed.maxCurrent = 1.5f, fixed.maxInputVoltage = -35, fixed.minInputVoltage = -7;
  VariableRegulatorRecord adjustable;
  adjustable.maxOutputVoltage = 37, adjustable.minOutputVoltage = 1.25f, adjustable.maxCurrent = 1.5f;
  adjustable.maxInputVoltage = 40;
  const std::tuple<RegulatorNeed, bool, bool> cases[] = {
      // need                fixed  adjustable
      {{-5, 1.5, -7}, true, false},     {{-5, 1.5, -35}, true, false},
      {{-5, 1.5, -6}, false, false},    {{-5, 1.6, -12}, false, false},
      {{5, 1, 12}, false, true},        {{1.25, 1.5, 4.25}, false, true},  // exactly the headroom
      {{1.25, 1.5, 4.2}, false, false}, {{37, 0, 40}, false, true},
      {{37.5, 0, 40}, false, false},    {{5, 1, 41}, false, false},
      {{5, 1, -12}, false, false},
  };
  for (const auto& [need, fixedMeets, adjustableMeets] : cases) {
    SCOPED_TRACE(std::to_string(need.volts) + " V " + std::to_string(need.amps) + " A from " +
                 std::to_string(need.inputVolts) + " V");
    EXPECT_EQ(meetsNeed(fixed, need), fixedMeets);
    EXPECT_EQ(meetsNeed(adjustable, need), adjustableMeets);
  }
}

}  // namespace
}  // namespace trelkova::testing
