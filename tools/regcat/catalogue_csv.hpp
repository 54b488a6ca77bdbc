#pragma once
// The CSV source of a catalogue: a header line naming the columns, then one
// line per record, fields separated by commas (a field may be double-quoted,
// with "" for a quote inside). Lines end in LF or CR LF.
#include <string>
#include <string_view>
#include <vector>

#include "regcat/catalogue_layout.hpp"

namespace trelkova {

// The records of a CSV source, in order. Stops at the first fault with the
// source name, the line and the field: "fixed.csv:7: field max_current: ...".
std::vector<RecordSlot> parseCatalogueCsv(std::string_view csv, CatalogueKind kind, std::string_view sourceName);

// The canonical CSV of records: what parseCatalogueCsv reads back as the same bytes.
std::string formatCatalogueCsv(const std::vector<RecordSlot>& slots, CatalogueKind kind);

}  // namespace trelkova
