#include "app/regulator_records.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace trelkova {

namespace {

std::int16_t int16At(const std::uint8_t* p) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

float singleAt(const std::uint8_t* p) {
  const std::uint32_t bits = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                             (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  return std::bit_cast<float>(bits);
}

}  // namespace

FixedRegulatorRecord decodeFixedRecord(std::span<const std::uint8_t, FixedRegulatorRecord::size> bytes) {
  const std::uint8_t* p = bytes.data();
  FixedRegulatorRecord r;
  std::copy_n(p, r.deviceName.size(), r.deviceName.begin());
  r.outputVoltage = int16At(p + 7);
  r.maxCurrent = singleAt(p + 9);
  r.maxInputVoltage = int16At(p + 13);
  r.minInputVoltage = int16At(p + 15);
  return r;
}

VariableRegulatorRecord decodeVariableRecord(
    std::span<const std::uint8_t, VariableRegulatorRecord::size> bytes) {
  const std::uint8_t* p = bytes.data();
  VariableRegulatorRecord r;
  std::copy_n(p, r.deviceName.size(), r.deviceName.begin());
  r.maxOutputVoltage = singleAt(p + 9);
  r.minOutputVoltage = singleAt(p + 13);
  r.maxCurrent = singleAt(p + 17);
  r.maxInputVoltage = int16At(p + 21);
  return r;
}

}  // namespace trelkova
