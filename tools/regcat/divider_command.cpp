// regcat divider --volts V [--series E12|E24|E96] [--part NAME] [--tolerance P%] [--min-load I]
//                [--r1 OHMS] [--data DIR] [--wide]
#include <cmath>
#include <ostream>

#include "console/text.hpp"
#include "regcat/catalogue_source.hpp"
#include "regcat/divider_arguments.hpp"
#include "regcat/divider_report.hpp"
#include "regcat/number_text.hpp"
#include "regcat/regcat_commands.hpp"
#include "regcat/report_text.hpp"
#include "regcat/resistor_divider.hpp"
#include "regcat/tool_failure.hpp"

namespace trelkova {

namespace {

const CatalogueEntry& findPart(const LoadedCatalogue& catalogue, const std::string& name) {
  for (const CatalogueEntry& part : catalogue.entries) {
    if (textEqualsIgnoringCase(part.name, name)) return part;
  }
  failData("divider: no adjustable part " + quotedForMessage(name) + " in " + catalogue.source);
}

std::string outputRange(const CatalogueEntry& part) {
  const double low = std::fabs(part.minOutputVoltage), high = std::fabs(part.maxOutputVoltage);
  return std::isfinite(high) ? shortestText(low) + " to " + shortestText(high) + " V" : shortestText(low) + " V and up";
}

}  // namespace

int chooseDividerResistors(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  DividerRequest request = dividerRequestFrom(words);
  request.wide = request.wide || outputIsWideTerminal(out);
  const LoadedCatalogue catalogue = loadCatalogue(CatalogueKind::adjustable, catalogueFolder(request.dataFolder));
  const CatalogueEntry& part = findPart(catalogue, request.partName);
  if ((request.volts < 0) != part.negative()) {
    failUsage("divider: " + part.name + " is a " + (part.negative() ? "negative" : "positive") +
              " regulator; give --volts " + (part.negative() ? "negative" : "positive"));
  }
  const double target = std::fabs(request.volts);
  if (target < std::fabs(part.minOutputVoltage) * (1 - kReferenceTargetFraction) ||
      target > std::fabs(part.maxOutputVoltage) + 1e-9) {
    failData("divider: " + part.name + " gives " + outputRange(part) + ", not " + shortestText(target) + " V");
  }
  if (!part.referenceTypical) failData("divider: the catalogue has no reference voltage for " + part.name);
  DividerResult result;
  result.part = &part;
  result.request = request;
  const double typical = std::fabs(*part.referenceTypical);
  result.figures = DividerPart{std::fabs(part.referenceMin.value_or(typical)),
                               typical,
                               std::fabs(part.referenceMax.value_or(typical)),
                               part.adjustCurrentUa.value_or(0) / 1e6,
                               request.minLoad.value_or(part.minLoadCurrentMa.value_or(0) / 1000),
                               part.adjustCurrentMaxUa.value_or(0) / 1e6};
  if (!part.referenceMin || !part.referenceMax) {
    result.assumptions.push_back("the reference's tolerance is not in the catalogue; the spread leaves it out");
  }
  if (!part.adjustCurrentUa) result.assumptions.push_back("the adjust-pin current is not in the catalogue; taken as 0");
  if (part.adjustCurrentUa && !part.adjustCurrentMaxUa) {
    result.assumptions.push_back("the maximum adjust-pin current is not in the catalogue; the spread uses the typical");
  }
  if (result.figures.minLoadCurrent <= 0) {
    failData("divider: the catalogue has no minimum load for " + part.name + "; give --min-load");
  }
  const std::optional<DividerChoice> choice =
      chooseDivider(result.figures, target, request.series, request.tolerance, request.r1);
  if (!choice) {
    err << "regcat: divider: no " << request.series.name << " pair gives " << shortestText(request.volts) << " V from "
        << part.name << '\n';
    return exitBadData;
  }
  result.choice = *choice;
  out << formatDividerReport(result);
  return exitSuccess;
}

}  // namespace trelkova
