// regcat divider --volts V [--series E12|E24|E96] [--part NAME] [--tolerance P%] [--min-load I] [--data DIR]
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <ostream>

#include "regcat/catalogue_source.hpp"
#include "regcat/command_arguments.hpp"
#include "regcat/number_text.hpp"
#include "regcat/quantity_arguments.hpp"
#include "regcat/regcat_commands.hpp"
#include "regcat/resistor_divider.hpp"
#include "regcat/tool_failure.hpp"

namespace trelkova {

namespace {

std::string upperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

const CatalogueEntry& findPart(const LoadedCatalogue& catalogue, const std::string& name) {
  for (const CatalogueEntry& part : catalogue.entries) {
    if (upperCase(part.name) == upperCase(name)) return part;
  }
  failData("divider: no adjustable part " + quotedForMessage(name) + " in " + catalogue.source);
}

double toleranceFrom(const CommandArguments& arguments, const ESeries& series) {
  const std::optional<std::string> typed = arguments.option("--tolerance");
  if (!typed) return series.tolerance;
  std::string_view text = *typed;
  if (text.ends_with('%')) text.remove_suffix(1);
  double percent = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), percent);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || !(percent >= 0 && percent < 50)) {
    failUsage("--tolerance: " + quotedForMessage(*typed) + " is not a percentage from 0 to 50, e.g. 1%");
  }
  return percent / 100;
}

std::string ohms(double value) {
  if (value >= 1e6) return fixedText(value / 1e6, 3) + " MΩ";
  if (value >= 1e3) return fixedText(value / 1e3, 3) + " kΩ";
  return fixedText(value, 2) + " Ω";
}

}  // namespace

int chooseDividerResistors(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  const CommandArguments arguments =
      parseArguments("divider", words, {"--volts", "--series", "--part", "--tolerance", "--min-load", "--data"});
  if (!arguments.positionals.empty()) failUsage("divider: unexpected " + cutForMessage(arguments.positionals.front()));
  const std::optional<std::string> typedVolts = arguments.option("--volts");
  if (!typedVolts) failUsage("divider needs --volts");
  const double volts = parseQuantity("--volts", *typedVolts, Unit::volts);
  const std::string seriesName = arguments.option("--series").value_or("E24");
  const std::optional<ESeries> series = eSeriesNamed(seriesName);
  if (!series) failUsage("divider: unknown series " + cutForMessage(seriesName) + " (E12, E24 or E96)");
  const double tolerance = toleranceFrom(arguments, *series);
  std::optional<double> minLoad;
  if (const std::optional<std::string> typed = arguments.option("--min-load")) {
    minLoad = parseQuantity("--min-load", *typed, Unit::amperes);
    if (*minLoad <= 0) failUsage("--min-load: the current must be above 0");
  }

  const LoadedCatalogue catalogue =
      loadCatalogue(CatalogueKind::adjustable, catalogueFolder(arguments.option("--data")));
  const CatalogueEntry& part = findPart(catalogue, arguments.option("--part").value_or("LM317"));
  if (volts == 0 || (volts < 0) != part.negative()) {
    failUsage("divider: " + part.name + " is a " + (part.negative() ? "negative" : "positive") +
              " regulator; give --volts " + (part.negative() ? "negative" : "positive"));
  }
  const double target = std::fabs(volts);
  if (target < std::fabs(part.minOutputVoltage) - 1e-9 || target > std::fabs(part.maxOutputVoltage) + 1e-9) {
    failData("divider: " + part.name + " gives " + shortestText(std::fabs(part.minOutputVoltage)) + " to " +
             shortestText(std::fabs(part.maxOutputVoltage)) + " V, not " + shortestText(target) + " V");
  }
  if (!part.referenceTypical) failData("divider: the catalogue has no reference voltage for " + part.name);
  const double typical = std::fabs(*part.referenceTypical);
  std::vector<std::string> assumed;
  DividerPart figures{std::fabs(part.referenceMin.value_or(typical)), typical,
                      std::fabs(part.referenceMax.value_or(typical)), part.adjustCurrentUa.value_or(0) / 1e6,
                      minLoad.value_or(part.minLoadCurrentMa.value_or(0) / 1000)};
  if (!part.referenceMin || !part.referenceMax) assumed.push_back("the reference's tolerance is not in the catalogue");
  if (!part.adjustCurrentUa) assumed.push_back("the adjust-pin current is not in the catalogue; taken as 0");
  if (figures.minLoadCurrent <= 0)
    failData("divider: the catalogue has no minimum load for " + part.name + "; give --min-load");

  const std::optional<DividerChoice> choice = chooseDivider(figures, target, *series, tolerance);
  if (!choice) {
    err << "regcat: divider: no " << series->name << " pair gives " << shortestText(volts) << " V from " << part.name
        << '\n';
    return exitBadData;
  }
  const std::string sign = volts < 0 ? "-" : "";
  out << part.name << " set to " << shortestText(volts) << " V with " << series->name << " resistors of "
      << fixedText(tolerance * 100, 1) << " %:\n"
      << "  R1 = " << ohms(choice->r1) << " from the output to the adjust pin\n"
      << "  R2 = " << ohms(choice->r2) << " from the adjust pin to ground\n"
      << "  Vout = Vref·(1 + R2/R1) + Iadj·R2 = " << fixedText(typical, 3) << " V × (1 + " << shortestText(choice->r2)
      << "/" << shortestText(choice->r1) << ") + " << fixedText(figures.adjustCurrent * 1e6, 0) << " µA × "
      << shortestText(choice->r2) << " Ω = " << sign << fixedText(choice->output, 3) << " V\n"
      << "  Spread from the reference (" << fixedText(figures.referenceMin, 3) << " to "
      << fixedText(figures.referenceMax, 3) << " V) and the resistors: " << sign << fixedText(choice->lowest, 2)
      << " to " << sign << fixedText(choice->highest, 2) << " V\n"
      << "  R1 carries " << fixedText(choice->dividerCurrent * 1000, 1) << " mA; the minimum load is "
      << fixedText(figures.minLoadCurrent * 1000, 1) << " mA"
      << (minLoad ? " (as given)" : " (the datasheet's maximum)") << ", so R1 is at most " << ohms(choice->r1Largest)
      << "\n";
  for (const std::string& note : assumed) out << "  Note: " << note << ".\n";
  return exitSuccess;
}

}  // namespace trelkova
