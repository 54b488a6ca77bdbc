// regcat find --volts V --amps A --input VIN [--kind fixed|adjustable|all] [--data DIR]
#include <algorithm>
#include <charconv>
#include <ostream>
#include <span>

#include "app/regulator_records.hpp"
#include "platform/posix_host_files.hpp"
#include "regcat/catalogue_fields.hpp"
#include "regcat/catalogue_file.hpp"
#include "regcat/command_arguments.hpp"
#include "regcat/regcat_commands.hpp"
#include "regcat/regulator_search.hpp"
#include "regcat/replace_file.hpp"
#include "regcat/tool_failure.hpp"

namespace trelkova {

namespace {

std::string shortest(float value) {
  char digits[32];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

std::string shortest(double value) {
  char digits[32];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

std::string describe(const FixedRegulatorRecord& r) {
  return nameAsUtf8(r.deviceName) + ", " + std::to_string(r.outputVoltage) + " V, " + shortest(r.maxCurrent) +
         " A, input " + std::to_string(r.minInputVoltage) + " to " + std::to_string(r.maxInputVoltage) + " V";
}

std::string describe(const VariableRegulatorRecord& r) {
  return nameAsUtf8(r.deviceName) + ", " + shortest(r.minOutputVoltage) + " to " + shortest(r.maxOutputVoltage) +
         " V, " + shortest(r.maxCurrent) + " A, input up to " + std::to_string(r.maxInputVoltage) + " V";
}

RegulatorNeed needFrom(const CommandArguments& arguments) {
  RegulatorNeed need{};
  const std::pair<std::string_view, double*> wanted[] = {
      {"--volts", &need.volts}, {"--amps", &need.amps}, {"--input", &need.inputVolts}};
  for (const auto& [option, value] : wanted) {
    const std::optional<std::string> typed = arguments.option(option);
    if (!typed) failUsage("find needs " + std::string(option));
    *value = parseNumberArgument(option, *typed);
  }
  if (need.amps < 0) failUsage("--amps: the current cannot be negative");
  return need;
}

std::vector<CatalogueKind> kindsToSearch(const CommandArguments& arguments) {
  const std::string typed = arguments.option("--kind").value_or("all");
  if (typed == "all") return {CatalogueKind::fixed, CatalogueKind::adjustable};
  const std::optional<CatalogueKind> kind = kindFromName(typed);
  if (!kind) failUsage("find: unknown kind " + typed + " (fixed, adjustable or all)");
  return {*kind};
}

std::string dataFolder(const CommandArguments& arguments) {
  if (const std::optional<std::string> folder = arguments.option("--data")) return *folder;
  const std::string root = programDataRoot();
  if (root.empty()) failData("cannot tell where the program's data folder is; give --data DIR");
  return root + "/drive_c/TRELKOVA";
}

// The pages of one catalogue whose device meets the need, as the lines to print.
std::vector<std::string> searchCatalogue(CatalogueKind kind, const std::string& folder, const RegulatorNeed& need) {
  const CatalogueLayout& layout = catalogueLayout(kind);
  const CatalogueContent content = splitIntoSlots(readWholeFile(folder + "/" + std::string(layout.fileName)), kind);
  // Only the records the program has pages for; one beyond a short file's end is all zeros.
  const int pages = std::min(layout.pages, static_cast<int>(content.slots.size()));
  std::vector<std::string> lines;
  for (int page = 1; page <= pages; ++page) {
    const auto record = std::span(content.slots[page - 1]);
    std::string description;
    if (kind == CatalogueKind::fixed) {
      const FixedRegulatorRecord device = decodeFixedRecord(record.first<FixedRegulatorRecord::size>());
      if (meetsNeed(device, need)) description = describe(device);
    } else {
      const VariableRegulatorRecord device = decodeVariableRecord(record.first<VariableRegulatorRecord::size>());
      if (meetsNeed(device, need)) description = describe(device);
    }
    if (!description.empty()) {
      lines.push_back(std::string(layout.kindName) + " page " + std::to_string(page) + ": " + description);
    }
  }
  return lines;
}

}  // namespace

void findRegulators(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  const CommandArguments arguments =
      parseArguments("find", words, {"--volts", "--amps", "--input", "--kind", "--data"});
  if (!arguments.positionals.empty()) failUsage("find: unexpected " + arguments.positionals.front());
  const RegulatorNeed need = needFrom(arguments);
  const std::vector<CatalogueKind> kinds = kindsToSearch(arguments);
  const std::string folder = dataFolder(arguments);
  int found = 0;
  for (const CatalogueKind kind : kinds) {
    for (const std::string& line : searchCatalogue(kind, folder, need)) {
      out << line << '\n';
      ++found;
    }
  }
  if (found == 0) {
    err << "regcat: no device gives " << shortest(need.volts) << " V at " << shortest(need.amps) << " A from "
        << shortest(need.inputVolts) << " V\n";
  }
}

}  // namespace trelkova
