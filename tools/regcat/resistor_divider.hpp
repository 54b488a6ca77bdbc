#pragma once
// The two resistors that set an adjustable regulator's output:
//   Vout = Vref·(1 + R2/R1) + Iadj·R2
// R1 between output and adjust pin carries Vref/R1, which must be at least the
// part's minimum load current, so R1 ≤ Vref,min/Imin; R2 from adjust pin to
// ground. Both from a standard E-series.
#include <optional>
#include <span>
#include <string_view>

namespace trelkova {

struct ESeries {
  std::string_view name;           // "E12"
  std::span<const int> mantissas;  // the values of one decade, 100 to 999 scaled
  double tolerance;                // the tolerance the series is made for: 10 %, 5 %, 1 %
};

// E12, E24 or E96 (any letter case); nothing for another name.
std::optional<ESeries> eSeriesNamed(std::string_view name);

struct DividerPart {
  double referenceMin, referenceTypical, referenceMax;  // magnitudes, volts
  double adjustCurrent;                                 // amperes, typical
  double minLoadCurrent;                                // amperes
};

struct DividerChoice {
  double r1 = 0, r2 = 0;           // ohms
  double output = 0;               // with the typical reference and adjust current
  double lowest = 0, highest = 0;  // with the reference and the resistors at their tolerances
  double r1Largest = 0;            // the largest R1 that carries the minimum load
  double dividerCurrent = 0;       // Vref/R1 through R1 at the typical reference
};

// The nearest output to the target (a magnitude) from R1 between half the
// largest allowed and the largest, R2 anything in the series; among equal
// outputs the larger R1, which wastes less current. Nothing when the target
// lies at or below the reference. tolerance: of the resistors, 0.05 for 5 %.
std::optional<DividerChoice> chooseDivider(const DividerPart& part, double target, const ESeries& series,
                                           double tolerance);

// The output of a pair with the typical figures.
double dividerOutput(const DividerPart& part, double r1, double r2);

}  // namespace trelkova
