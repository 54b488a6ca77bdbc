// regcat find --volts V --amps A --input VIN|LO-HI [--ambient T] [--kind fixed|adjustable|all]
//             [--data DIR] [--csv|--json]
#include <cmath>
#include <ostream>

#include "regcat/catalogue_source.hpp"
#include "regcat/command_arguments.hpp"
#include "regcat/find_report.hpp"
#include "regcat/number_text.hpp"
#include "regcat/quantity_arguments.hpp"
#include "regcat/regcat_commands.hpp"
#include "regcat/regulator_assessment.hpp"
#include "regcat/tool_failure.hpp"

namespace trelkova {

namespace {

RegulatorJob jobFrom(const CommandArguments& arguments) {
  RegulatorJob job;
  const auto required = [&](std::string_view option) {
    const std::optional<std::string> typed = arguments.option(option);
    if (!typed) failUsage("find needs " + std::string(option));
    return *typed;
  };
  job.volts = parseQuantity("--volts", required("--volts"), Unit::volts);
  job.amps = parseQuantity("--amps", required("--amps"), Unit::amperes);
  std::tie(job.inputLow, job.inputHigh) = parseQuantityRange("--input", required("--input"), Unit::volts);
  if (const std::optional<std::string> ambient = arguments.option("--ambient")) {
    job.ambient = parseQuantity("--ambient", *ambient, Unit::celsius);
    if (job.ambient < -55 || job.ambient > 150)
      failUsage("--ambient: " + shortestText(job.ambient) + " °C is outside -55 to 150 °C");
  }
  if (job.amps < 0) failUsage("--amps: the current cannot be negative");
  if (job.volts == 0) failUsage("--volts: the output cannot be 0 V");
  if (job.inputHigh == 0) failUsage("--input: the input cannot be 0 V");
  return job;
}

std::vector<CatalogueKind> kindsToSearch(const CommandArguments& arguments) {
  const std::string typed = arguments.option("--kind").value_or("all");
  if (typed == "all") return {CatalogueKind::fixed, CatalogueKind::adjustable};
  const std::optional<CatalogueKind> kind = kindFromName(typed);
  if (!kind) failUsage("find: unknown kind " + cutForMessage(typed) + " (fixed, adjustable or all)");
  return {*kind};
}

ReportFormat formatFrom(const CommandArguments& arguments) {
  if (arguments.flag("--csv") && arguments.flag("--json")) failUsage("find: --csv and --json exclude each other");
  if (arguments.flag("--csv")) return ReportFormat::csv;
  if (arguments.flag("--json")) return ReportFormat::json;
  return ReportFormat::table;
}

}  // namespace

int findRegulators(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  const CommandArguments arguments = parseArguments(
      "find", words, {"--volts", "--amps", "--input", "--ambient", "--kind", "--data"}, {"--csv", "--json"});
  if (!arguments.positionals.empty()) failUsage("find: unexpected " + cutForMessage(arguments.positionals.front()));
  const RegulatorJob job = jobFrom(arguments);
  const std::vector<CatalogueKind> kinds = kindsToSearch(arguments);
  const ReportFormat format = formatFrom(arguments);
  const std::string folder = catalogueFolder(arguments.option("--data"));

  if ((job.volts < 0) != (job.inputLow < 0)) {
    err << "regcat: no device gives " << describeJob(job) << ": "
        << (job.volts < 0 ? "a negative output needs a negative supply; give the input negative, e.g. --input " +
                                shortestText(-std::fabs(job.inputLow))
                          : "a positive output needs a positive supply; give the input positive, e.g. --input " +
                                shortestText(std::fabs(job.inputLow)))
        << '\n';
    return exitBadData;
  }

  std::vector<LoadedCatalogue> catalogues;
  catalogues.reserve(kinds.size());
  for (const CatalogueKind kind : kinds) catalogues.push_back(loadCatalogue(kind, folder));
  FindResult result;
  result.job = job;
  for (const LoadedCatalogue& catalogue : catalogues) {
    if (catalogue.pagesOnly) {
      result.notes.push_back(catalogue.source +
                             " holds no datasheet figures: dropout, thermal and current-limit checks are skipped");
    }
    for (const CatalogueEntry& part : catalogue.entries) {
      if (offersOutput(part, job.volts)) result.assessments.push_back(assess(part, job));
    }
  }
  rank(result.assessments);
  result.advice = switchingAdvice(job);
  out << formatFindReport(result, format);
  const bool found = !result.assessments.empty() && result.assessments.front().fits;
  if (!found) err << "regcat: no device gives " << describeJob(job) << '\n';
  return found ? exitSuccess : exitBadData;
}

}  // namespace trelkova
