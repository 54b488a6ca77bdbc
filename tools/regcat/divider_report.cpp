#include "regcat/divider_report.hpp"

#include <cmath>

#include "regcat/number_text.hpp"
#include "regcat/regulator_assessment.hpp"
#include "regcat/report_text.hpp"

namespace trelkova {

namespace {

std::string ohms(double value) {
  if (value >= 1e6) return fixedText(value / 1e6, 3) + " MΩ";
  if (value >= 1e3) return fixedText(value / 1e3, 3) + " kΩ";
  return fixedText(value, 2) + " Ω";
}

std::string watts(double value) { return value < 1 ? fixedText(value * 1000, 1) + " mW" : fixedText(value, 2) + " W"; }

std::string powerText(double dissipation) {
  const std::optional<double> rating = resistorRating(dissipation);
  return watts(dissipation) + " at most, " +
         (rating ? "use " + shortestText(*rating) + " W or more" : std::string("use a power resistor"));
}

bool floating(const CatalogueEntry& part) { return !part.absMaxInputVoltage.has_value(); }

// The input the target needs, and the most it may be.
std::string inputText(const DividerResult& result) {
  const CatalogueEntry& part = *result.part;
  const std::string sign = result.request.volts < 0 ? "-" : "";
  const bool assumed = !part.dropoutVoltage;
  const double dropout = part.dropoutVoltage.value_or(kAdjustableHeadroomVolts);
  std::string text = "Input: at least " + sign + fixedText(result.choice.highest + dropout, 2) +
                     " V (the highest output plus the " + shortestText(dropout) + " V dropout" +
                     (assumed ? ", assumed" : "") + ")";
  const double rated = part.maxDifferential.value_or(std::fabs(part.maxInputVoltage));
  if (floating(part)) {
    text += ", at most " + sign + shortestText(rated) + " V: at start-up the whole input stands across the " +
            part.name + ".";
  } else {
    text += ", at most " + sign + shortestText(std::fabs(part.maxInputVoltage)) + " V to ground.";
  }
  return text;
}

}  // namespace

std::vector<std::string> dividerWarnings(const DividerResult& result) {
  const CatalogueEntry& part = *result.part;
  const DividerChoice& choice = result.choice;
  std::vector<std::string> warnings;
  if (choice.dividerCurrent < result.figures.minLoadCurrent * (1 - 1e-9)) {
    warnings.push_back("R1 of " + ohms(choice.r1) + " carries " + fixedText(choice.dividerCurrent * 1000, 1) +
                       " mA, less than the " + fixedText(result.figures.minLoadCurrent * 1000, 1) +
                       " mA minimum load: at no load the output rises; the load must draw the rest, or R1 be " +
                       ohms(choice.r1Largest) + " or less");
  }
  const double rated = std::fabs(part.maxOutputVoltage);
  if (std::isfinite(rated) && choice.highest > rated + 1e-9) {
    warnings.push_back("the highest output, " + fixedText(choice.highest, 2) + " V, exceeds the " + part.name +
                       "'s rated " + shortestText(rated) + " V");
  }
  return warnings;
}

std::string formatDividerReport(const DividerResult& result) {
  const CatalogueEntry& part = *result.part;
  const DividerChoice& choice = result.choice;
  const DividerPart& figures = result.figures;
  const std::size_t width = result.request.wide ? 1000 : kReportColumns;
  const std::string sign = result.request.volts < 0 ? "-" : "";
  std::string out = part.name + " set to " + shortestText(result.request.volts) + " V with " +
                    std::string(result.request.series.name) + " resistors of " +
                    fixedText(result.request.tolerance * 100, 1) + " %:\n";
  if (choice.adjustToGround) {
    out += wrapped("ADJ to ground: the output is the reference itself, " + sign +
                       fixedText(figures.referenceTypical, 3) + " V; no R2.",
                   2, "", width);
    out += wrapped("R1 = " + ohms(choice.r1) + " from the output to the adjust pin, only to carry the minimum load; " +
                       powerText(choice.r1Watts),
                   4, "  ", width);
  } else {
    out += wrapped("R1 = " + ohms(choice.r1) + " from the output to the adjust pin, " + powerText(choice.r1Watts), 4,
                   "  ", width);
    out += wrapped("R2 = " + ohms(choice.r2) + " from the adjust pin to ground, " + powerText(choice.r2Watts), 4, "  ",
                   width);
    const std::string formula = "Vout = Vref·(1 + R2/R1) + Iadj·R2";
    const std::string figuresText = fixedText(figures.referenceTypical, 3) + " V × (1 + " + shortestText(choice.r2) +
                                    "/" + shortestText(choice.r1) + ") + " + fixedText(figures.adjustCurrent * 1e6, 0) +
                                    " µA × " + shortestText(choice.r2) + " Ω = " + sign + fixedText(choice.output, 3) +
                                    " V";
    out += result.request.wide ? "  " + formula + " = " + figuresText + "\n"
                               : "  " + formula + "\n       = " + figuresText + "\n";
  }
  const double adjustMax = std::max(figures.adjustCurrent, figures.adjustCurrentMax);
  out += wrapped("Spread from the reference (" + fixedText(figures.referenceMin, 3) + " to " +
                     fixedText(figures.referenceMax, 3) + " V)" +
                     (choice.adjustToGround ? ""
                      : adjustMax > 0       ? ", the adjust-pin current (up to " + fixedText(adjustMax * 1e6, 0) +
                                            " µA) and the resistors"
                                      : std::string(" and the resistors")) +
                     ": " + sign + fixedText(choice.lowest, 2) + " to " + sign + fixedText(choice.highest, 2) + " V",
                 4, "  ", width);
  out += wrapped("R1 carries " + fixedText(choice.dividerCurrent * 1000, 1) + " mA; the minimum load is " +
                     fixedText(figures.minLoadCurrent * 1000, 1) + " mA" +
                     (result.request.minLoad ? " (as given)" : " (the datasheet's)") + ", so R1 is at most " +
                     ohms(choice.r1Largest),
                 4, "  ", width);
  if (choice.widened) {
    out += wrapped("R1 was searched down to a tenth of its largest value: no pair above half of it came within " +
                       fixedText(kNearEnoughFraction * 100, 0) + " % of the target.",
                   4, "  ", width);
  }
  out += wrapped(inputText(result), 4, "  ", width);
  for (const std::string& warning : dividerWarnings(result)) out += wrapped(warning + ".", 11, "  Warning: ", width);
  for (const std::string& note : result.assumptions) out += wrapped(note + ".", 8, "  Note: ", width);
  if (part.designNotes.empty()) {
    out += wrapped(
        "The catalogue holds no capacitor or protection-diode notes for the " + part.name + ": see its datasheet.", 4,
        "  ", width);
  } else {
    out += wrapped("Datasheet notes: " + part.designNotes + ".", 4, "  ", width);
  }
  return out;
}

}  // namespace trelkova
