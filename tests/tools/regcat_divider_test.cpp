#include <gtest/gtest.h>

#include <cmath>

#include "regcat/quantity_arguments.hpp"
#include "regcat/resistor_divider.hpp"
#include "regcat/tool_failure.hpp"
#include "tools/regcat_fixture.hpp"

namespace trelkova::testing {
namespace {

// The LM317 of the catalogue: reference 1.2 / 1.25 / 1.3 V, adjust pin 50 µA,
// minimum load 10 mA (the datasheet's maximum).
const DividerPart lm317{1.2, 1.25, 1.3, 50e-6, 0.010};

struct DividerCase {
  const char* what;
  DividerPart part;
  double target;
  const char* series;
  double r1, r2, output;  // by hand: Vout = 1.25 * (1 + R2/R1) + 50 µA * R2
};

TEST(ResistorDivider, TheNearestPairWhoseR1CarriesTheMinimumLoad) {
  const DividerCase cases[] = {
      // R1 at most 1.2 V / 10 mA = 120 Ω, from 60 Ω up: 110/180 gives 1.25 * 2.63636 + 0.009 = 3.3045 V,
      // nearer than 120/200 (3.3433) or 91/150 (3.3179).
      {"3.3 V, E24, 10 mA", lm317, 3.3, "E24", 110, 180, 3.304455},
      // With 5 mA R1 may reach 240 Ω: the classic 240/390, 1.25 * 2.625 + 0.0195 = 3.30075 V.
      {"3.3 V, E24, 5 mA", {1.2, 1.25, 1.3, 50e-6, 0.005}, 3.3, "E24", 240, 390, 3.30075},
      // E12 has no 240: 68/120 gives 1.25 * 2.76471 + 0.006 = 3.46188 V, nearer than 120/180 (3.134).
      {"3.3 V, E12, 10 mA", lm317, 3.3, "E12", 68, 120, 3.461882},
  };
  for (const DividerCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<DividerChoice> choice = chooseDivider(c.part, c.target, *eSeriesNamed(c.series), 0.05);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->r1, c.r1);
    EXPECT_EQ(choice->r2, c.r2);
    EXPECT_NEAR(choice->output, c.output, 1e-6);
  }
}

TEST(ResistorDivider, TheSpreadTakesTheReferenceAndTheResistorsAtTheirEnds) {
  const std::optional<DividerChoice> choice = chooseDivider(lm317, 3.3, *eSeriesNamed("E24"), 0.05);
  ASSERT_TRUE(choice);
  // Lowest: 1.2 * (1 + 171 / 115.5) + 50 µA * 171; highest: 1.3 * (1 + 189 / 104.5) + 50 µA * 189.
  EXPECT_NEAR(choice->lowest, 1.2 * (1 + 171 / 115.5) + 50e-6 * 171, 1e-9);
  EXPECT_NEAR(choice->highest, 1.3 * (1 + 189 / 104.5) + 50e-6 * 189, 1e-9);
  EXPECT_NEAR(choice->lowest, 2.985, 1e-3);
  EXPECT_NEAR(choice->highest, 3.661, 1e-3);
}

// E96 ratios step by about 2.4 % whatever R1 is: from 60 to 120 Ω the nearest
// pair is 115/187, 1.25 * (1 + 187/115) + 50 µA * 187 = 3.29196 V (every pair tried by hand).
TEST(ResistorDivider, E96PairsStepByTheirRatio) {
  const std::optional<DividerChoice> choice = chooseDivider(lm317, 3.3, *eSeriesNamed("e96"), 0.01);
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->r1, 115);
  EXPECT_EQ(choice->r2, 187);
  EXPECT_NEAR(choice->output, 3.291959, 1e-6);
}

TEST(ResistorDivider, NoPairAtOrBelowTheReference) {
  EXPECT_FALSE(chooseDivider(lm317, 1.25, *eSeriesNamed("E24"), 0.05));
  EXPECT_FALSE(eSeriesNamed("E6"));
}

TEST(RegcatDivider, PrintsTheResistorsTheFormulaAndTheSpread) {
  const RegcatResult result = runExecutable({"divider", "--volts", "3.3V", "--series", "E24", "--min-load", "5mA"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "LM317 set to 3.3 V with E24 resistors of 5.0 %:\n"
            "  R1 = 240.0 Ω from the output to the adjust pin\n"
            "  R2 = 390.0 Ω from the adjust pin to ground\n"
            "  Vout = Vref·(1 + R2/R1) + Iadj·R2 = 1.25 V × (1 + 390/240) + 50 µA × 390 Ω = 3.301 V\n"
            "  Spread from the reference (1.2 to 1.3 V) and the resistors: 2.98 to 3.66 V\n"
            "  R1 carries 5.2 mA; the minimum load is 5.0 mA (as given), so R1 is at most 240.0 Ω\n");
}

TEST(RegcatDivider, ANegativePartGivesANegativeOutput) {
  // LM337, 65 µA, 10 mA: R1 at most 120 Ω; 100/300 gives 1.25 * 4 + 65 µA * 300 = 5.0195 V,
  // nearer than 110/330 (5.02145) or 91/270 (4.97634).
  const RegcatResult result = runExecutable({"divider", "--volts", "-5", "--part", "lm337"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("  R1 = 100.0 Ω"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("  R2 = 300.0 Ω"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find(" = -5.019 V\n"), std::string::npos) << result.out;
}

TEST(QuantityArguments, UnitsAndPrefixesAsTyped) {
  // clang-format off
  const std::tuple<const char*, Unit, double> cases[] = {
      {"5V", Unit::volts, 5},          {"5", Unit::volts, 5},          {"-15", Unit::volts, -15},
      {"+12v", Unit::volts, 12},       {"800mA", Unit::amperes, 0.8},  {"0.8A", Unit::amperes, 0.8},
      {"800m", Unit::amperes, 0.8},    {"50uA", Unit::amperes, 50e-6}, {"50\xC2\xB5" "A", Unit::amperes, 50e-6},
      {"40C", Unit::celsius, 40},      {"40\xC2\xB0" "C", Unit::celsius, 40}, {"-10c", Unit::celsius, -10},
      {"1e-3A", Unit::amperes, 0.001}, {"2k", Unit::ohms, 2000},
  };
  // clang-format on
  for (const auto& [text, unit, value] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parseQuantity("--x", text, unit), value);
  }
  for (const char* bad : {"5A", "V", "", "5 V", "40mC", "5VV", "0x10"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(parseQuantity("--x", bad, Unit::volts), ToolFailure);
  }
}

TEST(QuantityArguments, RangesInEitherOrderAndNegative) {
  // clang-format off
  const std::tuple<const char*, double, double> cases[] = {
      {"10.8-13.2", 10.8, 13.2}, {"10.8V-13.2V", 10.8, 13.2},
      {"-15--12", -12, -15},     {"12", 12, 12},            {"1e-3-2e-3", 0.001, 0.002},
  };
  // clang-format on
  for (const auto& [text, low, high] : cases) {
    SCOPED_TRACE(text);
    const auto [gotLow, gotHigh] = parseQuantityRange("--input", text, Unit::volts);
    EXPECT_EQ(gotLow, low);
    EXPECT_EQ(gotHigh, high);
  }
  // A range runs upwards: 13.2-10.8 and, on a negative rail, -12--15 are refused, not swapped.
  for (const char* bad : {"12--15", "13.2-10.8", "3-1", "-12--15"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(parseQuantityRange("--input", bad, Unit::volts), ToolFailure);
  }
}

}  // namespace
}  // namespace trelkova::testing
