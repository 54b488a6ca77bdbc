#pragma once
// The records of the two catalogue files: one table of each file's slots and
// fields, read by the browsers and by the catalogue tool, and the records
// decoded from their little-endian layouts. Names keep every stored byte,
// fill characters and zeros included.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace trelkova {

enum class FieldType { name, int16, single };

struct FieldLayout {
  std::string_view name;  // as the catalogue's CSV columns call it
  FieldType type;
  int offset;  // from the start of the slot
  int width;   // bytes; for a name the number of code page 437 characters
};

struct RecordLayout {
  std::string_view fileName;          // in the data folder
  int slotLength;                     // bytes per record slot
  int readLength;                     // bytes of each slot the program reads
  int pages;                          // records the program shows, one a page
  std::array<FieldLayout, 5> fields;  // in the order of the record's members
};

// FXDICREG.DAT: FixedRegulatorRecord.
inline constexpr RecordLayout kFixedRecordLayout{
    .fileName = "FXDICREG.DAT",
    .slotLength = 20,
    .readLength = 17,
    .pages = 25,
    .fields = {{
        {"name", FieldType::name, 0, 7},
        {"output_voltage", FieldType::int16, 7, 2},
        {"max_current", FieldType::single, 9, 4},
        {"max_input_voltage", FieldType::int16, 13, 2},
        {"min_input_voltage", FieldType::int16, 15, 2},
    }},
};

// VARICREG.DAT: VariableRegulatorRecord.
inline constexpr RecordLayout kAdjustableRecordLayout{
    .fileName = "VARICREG.DAT",
    .slotLength = 28,
    .readLength = 23,
    .pages = 5,
    .fields = {{
        {"name", FieldType::name, 0, 9},
        {"max_output_voltage", FieldType::single, 9, 4},
        {"min_output_voltage", FieldType::single, 13, 4},
        {"max_current", FieldType::single, 17, 4},
        {"max_input_voltage", FieldType::int16, 21, 2},
    }},
};

// The fields lie one after the other and fill the read part of the slot.
constexpr bool fieldsFillReadPart(const RecordLayout& layout) {
  int end = 0;
  for (const FieldLayout& field : layout.fields) {
    if (field.offset != end) return false;
    end += field.width;
  }
  return end == layout.readLength && end <= layout.slotLength;
}
static_assert(fieldsFillReadPart(kFixedRecordLayout));
static_assert(fieldsFillReadPart(kAdjustableRecordLayout));

struct FixedRegulatorRecord {
  static constexpr int kSize = kFixedRecordLayout.readLength;
  std::array<std::uint8_t, kFixedRecordLayout.fields[0].width> deviceName{};
  std::int16_t outputVoltage = 0;  // whole volts
  float maxCurrent = 0;            // amperes
  std::int16_t maxInputVoltage = 0;
  std::int16_t minInputVoltage = 0;
};

struct VariableRegulatorRecord {
  static constexpr int kSize = kAdjustableRecordLayout.readLength;
  std::array<std::uint8_t, kAdjustableRecordLayout.fields[0].width> deviceName{};
  float maxOutputVoltage = 0;  // volts
  float minOutputVoltage = 0;
  float maxCurrent = 0;              // amperes
  std::int16_t maxInputVoltage = 0;  // whole volts
};

FixedRegulatorRecord decodeFixedRecord(std::span<const std::uint8_t, FixedRegulatorRecord::kSize> bytes);
VariableRegulatorRecord decodeAdjustableRecord(std::span<const std::uint8_t, VariableRegulatorRecord::kSize> bytes);

// The little-endian value of an int16 or single field.
std::int16_t int16Field(std::span<const std::uint8_t> record, const FieldLayout& field);
float singleField(std::span<const std::uint8_t> record, const FieldLayout& field);

}  // namespace trelkova
