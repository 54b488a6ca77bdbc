#include "regcat/resistor_divider.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "console/text.hpp"

namespace trelkova {

namespace {

constexpr int kE12[] = {100, 120, 150, 180, 220, 270, 330, 390, 470, 560, 680, 820};
constexpr int kE24[] = {100, 110, 120, 130, 150, 160, 180, 200, 220, 240, 270, 300,
                        330, 360, 390, 430, 470, 510, 560, 620, 680, 750, 820, 910};
constexpr int kE96[] = {100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137, 140, 143,
                        147, 150, 154, 158, 162, 165, 169, 174, 178, 182, 187, 191, 196, 200, 205, 210,
                        215, 221, 226, 232, 237, 243, 249, 255, 261, 267, 274, 280, 287, 294, 301, 309,
                        316, 324, 332, 340, 348, 357, 365, 374, 383, 392, 402, 412, 422, 432, 442, 453,
                        464, 475, 487, 499, 511, 523, 536, 549, 562, 576, 590, 604, 619, 634, 649, 665,
                        681, 698, 715, 732, 750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976};

const ESeries kAllSeries[] = {
    {"E12", kE12, 0.10},
    {"E24", kE24, 0.05},
    {"E96", kE96, 0.01},
};

// The series' values from 1 Ω to 10 MΩ, ascending.
std::vector<double> seriesValues(const ESeries& series) {
  std::vector<double> values;
  for (int exponent = -2; exponent <= 4; ++exponent) {
    for (const int mantissa : series.mantissas) values.push_back(mantissa * std::pow(10.0, exponent));
  }
  // Rounded to the milliohm so that 2.4 and 240 are exact as far as printing goes.
  for (double& v : values) v = std::round(v * 1000) / 1000;
  return values;
}

double outputWith(double reference, double adjustCurrent, double r1, double r2) {
  return reference * (1 + r2 / r1) + adjustCurrent * r2;
}

}  // namespace

std::optional<ESeries> eSeriesNamed(std::string_view name) {
  const std::string upper = toUpper(name);
  for (const ESeries& series : kAllSeries) {
    if (series.name == upper) return series;
  }
  return std::nullopt;
}

double dividerOutput(const DividerPart& part, double r1, double r2) {
  return outputWith(part.referenceTypical, part.adjustCurrent, r1, r2);
}

namespace {

// The nearest pair for each R1 the filter lets through, best kept in best.
void searchPairs(const DividerPart& part, double target, const std::vector<double>& values, double low, double high,
                 std::optional<DividerChoice>& best, double& bestError) {
  for (auto r1 = values.rbegin(); r1 != values.rend(); ++r1) {
    if (*r1 > high * (1 + 1e-9)) continue;
    if (*r1 < low * (1 - 1e-9)) break;
    // The exact R2 for this R1, then its two neighbours in the series.
    const double exact = (target - part.referenceTypical) / (part.referenceTypical / *r1 + part.adjustCurrent);
    const auto above = std::lower_bound(values.begin(), values.end(), exact);
    for (auto r2 = above == values.begin() ? above : above - 1; r2 != values.end() && r2 <= above; ++r2) {
      const double output = dividerOutput(part, *r1, *r2);
      const double error = std::fabs(output - target);
      if (!best || error < bestError - 1e-12) {
        best = DividerChoice{};
        best->r1 = *r1, best->r2 = *r2, best->output = output;
        bestError = error;
      }
    }
  }
}

// R2 for a given R1: the nearest series value either side of the exact one.
DividerChoice pairWithR1(const DividerPart& part, double target, const std::vector<double>& values, double r1) {
  const double exact = (target - part.referenceTypical) / (part.referenceTypical / r1 + part.adjustCurrent);
  const auto above = std::lower_bound(values.begin(), values.end(), exact);
  DividerChoice best;
  double bestError = -1;
  for (auto r2 = above == values.begin() ? above : above - 1; r2 != values.end() && r2 <= above; ++r2) {
    const double error = std::fabs(dividerOutput(part, r1, *r2) - target);
    if (bestError < 0 || error < bestError - 1e-12) {
      best.r1 = r1, best.r2 = *r2, best.output = dividerOutput(part, r1, *r2);
      bestError = error;
    }
  }
  return best;
}

}  // namespace

std::optional<DividerChoice> chooseDivider(const DividerPart& part, double target, const ESeries& series,
                                           double tolerance, std::optional<double> givenR1) {
  if (part.minLoadCurrent <= 0 || (givenR1 && *givenR1 <= 0)) return std::nullopt;
  if (target < part.referenceTypical * (1 - kReferenceTargetFraction)) return std::nullopt;
  const double r1Largest = part.referenceMin / part.minLoadCurrent;
  const std::vector<double> values = seriesValues(series);
  std::optional<DividerChoice> best;
  if (target <= part.referenceTypical * (1 + kReferenceTargetFraction)) {
    // The adjust pin to ground: the output is the reference, R1 only carries the minimum load.
    double r1 = givenR1.value_or(0);
    if (!givenR1) {
      const auto above = std::upper_bound(values.begin(), values.end(), r1Largest * (1 + 1e-9));
      if (above == values.begin()) return std::nullopt;
      r1 = *(above - 1);
    }
    best = DividerChoice{};
    best->r1 = r1, best->output = part.referenceTypical, best->adjustToGround = true;
  } else if (givenR1) {
    best = pairWithR1(part, target, values, *givenR1);
  } else {
    double bestError = 0;
    searchPairs(part, target, values, r1Largest / 2, r1Largest, best, bestError);
    if (!best || bestError > target * kNearEnoughFraction) {
      const bool hadOne = best.has_value();
      const double before = bestError;
      searchPairs(part, target, values, r1Largest / 10, r1Largest, best, bestError);
      if (best && (!hadOne || bestError < before - 1e-12)) best->widened = true;
    }
  }
  if (!best) return std::nullopt;
  const double adjustMax = std::max(part.adjustCurrent, part.adjustCurrentMax);
  best->r1Largest = r1Largest;
  best->dividerCurrent = part.referenceTypical / best->r1;
  best->lowest =
      outputWith(part.referenceMin, part.adjustCurrent, best->r1 * (1 + tolerance), best->r2 * (1 - tolerance));
  best->highest = outputWith(part.referenceMax, adjustMax, best->r1 * (1 - tolerance), best->r2 * (1 + tolerance));
  best->r1Watts = part.referenceMax * part.referenceMax / (best->r1 * (1 - tolerance));
  const double acrossR2 = best->highest - part.referenceMax;
  best->r2Watts = best->r2 > 0 ? acrossR2 * acrossR2 / (best->r2 * (1 + tolerance)) : 0;
  return best;
}

std::optional<double> resistorRating(double watts) {
  constexpr double kRatings[] = {0.125, 0.25, 0.5, 1, 2, 3, 5};
  for (const double rating : kRatings) {
    if (watts * 2 <= rating) return rating;
  }
  return std::nullopt;
}

}  // namespace trelkova
