#pragma once
// The two catalogue files as tables: slot length, the fields of a record with
// their CSV column names and byte positions, and the pages the program shows.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace trelkova {

enum class CatalogueKind { fixed, adjustable };

enum class FieldType { name, int16, single };

struct FieldLayout {
  std::string_view column;  // CSV column name
  FieldType type;
  int offset;  // in the slot
  int width;   // bytes; for a name the number of cp437 characters
};

struct CatalogueLayout {
  CatalogueKind kind;
  std::string_view kindName;  // as typed on the command line
  std::string_view fileName;  // the data file the program opens
  int slotLength;             // bytes per record slot
  int readLength;             // bytes of each slot the program reads
  int pages;                  // records the program shows
  std::array<FieldLayout, 5> fields;
};

// One record as stored: slotLength bytes, the unread tail zero.
using RecordSlot = std::vector<std::uint8_t>;

const CatalogueLayout& catalogueLayout(CatalogueKind kind);
std::optional<CatalogueKind> kindFromName(std::string_view name);
// The kind of a data file from its name (FXDICREG.DAT or VARICREG.DAT, any case).
std::optional<CatalogueKind> kindFromFileName(std::string_view path);

// The CSV header line of a kind: its column names, comma-separated.
std::string_view csvHeader(CatalogueKind kind);

// Little-endian field values inside a slot.
std::int16_t int16At(const RecordSlot& slot, int offset);
float singleAt(const RecordSlot& slot, int offset);
void putInt16(RecordSlot& slot, int offset, std::int16_t value);
void putSingle(RecordSlot& slot, int offset, float value);

}  // namespace trelkova
