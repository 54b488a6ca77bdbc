#include "regcat/catalogue_csv.hpp"

#include <algorithm>

#include "regcat/catalogue_fields.hpp"

namespace trelkova {

namespace {

std::vector<std::string_view> splitLines(std::string_view csv) {
  constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
  if (csv.starts_with(byteOrderMark)) csv.remove_prefix(byteOrderMark.size());
  std::vector<std::string_view> lines;
  while (!csv.empty()) {
    const std::size_t end = csv.find('\n');
    std::string_view line = csv.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    csv.remove_prefix(end + 1);
  }
  return lines;
}

std::vector<std::string> splitFields(std::string_view line, const CsvPlace& place) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  while (true) {
    std::string field;
    if (at < line.size() && line[at] == '"') {
      ++at;
      while (true) {
        if (at >= line.size()) failAtPlace(place, "", "a quoted field has no closing quote");
        if (line[at] == '"') {
          if (at + 1 < line.size() && line[at + 1] == '"') {
            field += '"';
            at += 2;
            continue;
          }
          ++at;
          break;
        }
        field += line[at++];
      }
      if (at < line.size() && line[at] != ',') failAtPlace(place, "", "text after the closing quote of a field");
    } else {
      const std::size_t end = std::min(line.find(',', at), line.size());
      field = line.substr(at, end - at);
      if (field.find('"') != std::string::npos) failAtPlace(place, "", "a quote inside an unquoted field");
      at = end;
    }
    fields.push_back(std::move(field));
    if (at >= line.size()) return fields;
    ++at;  // the comma
  }
}

}  // namespace

std::vector<RecordSlot> parseCatalogueCsv(std::string_view csv, CatalogueKind kind, std::string_view sourceName) {
  const CatalogueLayout& layout = catalogueLayout(kind);
  const std::string_view header = csvHeader(kind);
  const std::vector<std::string_view> lines = splitLines(csv);
  if (lines.empty() || lines[0] != header) {
    const CatalogueKind other = kind == CatalogueKind::fixed ? CatalogueKind::adjustable : CatalogueKind::fixed;
    std::string problem = "the header must read \"" + std::string(header) + "\"";
    if (!lines.empty() && lines[0] == csvHeader(other)) {
      problem += "; this is the header of the " + std::string(catalogueLayout(other).kindName) + " catalogue";
    }
    failAtPlace({sourceName, 1}, "", problem);
  }
  std::vector<RecordSlot> slots;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const CsvPlace place{sourceName, static_cast<int>(i + 1)};
    if (lines[i].empty()) failAtPlace(place, "", "empty line");
    const std::vector<std::string> fields = splitFields(lines[i], place);
    if (fields.size() < layout.fields.size()) failAtPlace(place, layout.fields[fields.size()].column, "missing");
    if (fields.size() > layout.fields.size()) {
      failAtPlace(place, "", "extra field after " + std::string(layout.fields.back().column));
    }
    RecordSlot slot(layout.slotLength, 0);
    for (std::size_t f = 0; f < fields.size(); ++f) encodeField(slot, layout.fields[f], fields[f], place);
    slots.push_back(std::move(slot));
  }
  if (slots.empty()) failAtPlace({sourceName, 1}, "", "no records after the header");
  return slots;
}

std::string formatCatalogueCsv(const std::vector<RecordSlot>& slots, CatalogueKind kind) {
  const CatalogueLayout& layout = catalogueLayout(kind);
  std::string csv = std::string(csvHeader(kind)) + "\n";
  for (const RecordSlot& slot : slots) {
    for (std::size_t f = 0; f < layout.fields.size(); ++f) {
      if (f > 0) csv += ',';
      csv += formatField(slot, layout.fields[f]);
    }
    csv += '\n';
  }
  return csv;
}

}  // namespace trelkova
