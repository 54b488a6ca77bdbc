#include "app/regulator_records.hpp"

#include <algorithm>
#include <bit>

namespace trelkova {

namespace {

template <std::size_t N>
void copyName(std::span<const std::uint8_t> record, const FieldLayout& field, std::array<std::uint8_t, N>& name) {
  std::copy_n(record.subspan(static_cast<std::size_t>(field.offset), N).begin(), N, name.begin());
}

// The decoders below read the fields as these types.
constexpr bool fieldTypesAre(const RecordLayout& layout, std::array<FieldType, 5> types) {
  for (std::size_t i = 0; i < types.size(); ++i) {
    if (layout.fields[i].type != types[i]) return false;
  }
  return true;
}
static_assert(fieldTypesAre(kFixedRecordLayout, {FieldType::name, FieldType::int16, FieldType::single, FieldType::int16,
                                                 FieldType::int16}));
static_assert(fieldTypesAre(kAdjustableRecordLayout, {FieldType::name, FieldType::single, FieldType::single,
                                                      FieldType::single, FieldType::int16}));

}  // namespace

std::int16_t int16Field(std::span<const std::uint8_t> record, const FieldLayout& field) {
  const std::span<const std::uint8_t, 2> p = record.subspan(static_cast<std::size_t>(field.offset)).first<2>();
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

float singleField(std::span<const std::uint8_t> record, const FieldLayout& field) {
  const std::span<const std::uint8_t, 4> p = record.subspan(static_cast<std::size_t>(field.offset)).first<4>();
  const std::uint32_t bits = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                             (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  return std::bit_cast<float>(bits);
}

FixedRegulatorRecord decodeFixedRecord(std::span<const std::uint8_t, FixedRegulatorRecord::kSize> bytes) {
  const auto& fields = kFixedRecordLayout.fields;
  FixedRegulatorRecord r;
  copyName(bytes, fields[0], r.deviceName);
  r.outputVoltage = int16Field(bytes, fields[1]);
  r.maxCurrent = singleField(bytes, fields[2]);
  r.maxInputVoltage = int16Field(bytes, fields[3]);
  r.minInputVoltage = int16Field(bytes, fields[4]);
  return r;
}

VariableRegulatorRecord decodeAdjustableRecord(std::span<const std::uint8_t, VariableRegulatorRecord::kSize> bytes) {
  const auto& fields = kAdjustableRecordLayout.fields;
  VariableRegulatorRecord r;
  copyName(bytes, fields[0], r.deviceName);
  r.maxOutputVoltage = singleField(bytes, fields[1]);
  r.minOutputVoltage = singleField(bytes, fields[2]);
  r.maxCurrent = singleField(bytes, fields[3]);
  r.maxInputVoltage = int16Field(bytes, fields[4]);
  return r;
}

}  // namespace trelkova
