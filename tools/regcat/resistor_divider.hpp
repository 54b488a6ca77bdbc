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
  double adjustCurrentMax = 0;                          // amperes; 0: not known, the typical is used
};

struct DividerChoice {
  double r1 = 0, r2 = 0;            // ohms; r2 is 0 when the adjust pin goes to ground
  double output = 0;                // with the typical reference and adjust current
  double lowest = 0, highest = 0;   // reference, adjust current and resistors at their ends
  double r1Largest = 0;             // the largest R1 that carries the minimum load
  double dividerCurrent = 0;        // Vref/R1 through R1 at the typical reference
  double r1Watts = 0, r2Watts = 0;  // at the highest output
  bool adjustToGround = false;      // the target is the reference itself
  bool widened = false;             // R1 was searched below half its largest value for a nearer pair
};

// A target within this fraction of the typical reference is the reference:
// the adjust pin goes straight to ground.
inline constexpr double kReferenceTargetFraction = 0.01;
// A pair further than this fraction from the target sends the search for R1
// down to a tenth of its largest value.
inline constexpr double kNearEnoughFraction = 0.01;

// The nearest output to the target (a magnitude), R2 anything in the series,
// R1 between half the largest allowed and the largest, or down to a tenth of
// it when no pair comes within nearEnoughFraction, or exactly the R1 given;
// among equal outputs the larger R1, which wastes less current. A target at
// the reference puts the adjust pin to ground with the largest R1 that still
// carries the minimum load. Nothing when the target lies below the reference.
// tolerance: of the resistors, 0.05 for 5 %.
std::optional<DividerChoice> chooseDivider(const DividerPart& part, double target, const ESeries& series,
                                           double tolerance, std::optional<double> givenR1 = std::nullopt);

// The smallest common resistor power rating (1/8 W to 5 W) that carries the
// dissipation twice over; nothing above 5 W.
std::optional<double> resistorRating(double watts);

// The output of a pair with the typical figures.
double dividerOutput(const DividerPart& part, double r1, double r2);

}  // namespace trelkova
