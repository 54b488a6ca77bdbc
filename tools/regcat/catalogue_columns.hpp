#pragma once
// The columns of a catalogue CSV source as a table: the name, what the column
// holds and where its value goes in a CatalogueEntry.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "regcat/catalogue_entry.hpp"

namespace trelkova {

enum class ColumnRole {
  name,        // the part's name; page rows store it in the data file
  pageValue,   // a number the data file stores for page rows
  pageNumber,  // the program's page, or empty
  text,        // where the figures come from, the package: free text
  figure,      // a datasheet figure, or empty when not known
};

struct CatalogueColumn {
  std::string_view name;
  ColumnRole role;
  int pageField = -1;  // index in CatalogueLayout::fields (name and pageValue)
  double CatalogueEntry::*value = nullptr;
  std::string CatalogueEntry::*text = nullptr;
  std::optional<double> CatalogueEntry::*figure = nullptr;
};

// Every column of a kind's CSV source, in the order the bundled sources use.
std::span<const CatalogueColumn> catalogueColumns(CatalogueKind kind);

// The full header line of a kind: all its column names, comma-separated.
std::string fullCsvHeader(CatalogueKind kind);

}  // namespace trelkova
