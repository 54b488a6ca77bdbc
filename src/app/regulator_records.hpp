#pragma once
// The records of the two catalogue files, decoded from their little-endian
// layouts. Names keep every stored byte, fill characters and zeros included.
#include <array>
#include <cstdint>
#include <span>

namespace trelkova {

// FXDICREG.DAT: 17 bytes read from each 20-byte slot.
struct FixedRegulatorRecord {
  static constexpr int size = 17;
  std::array<std::uint8_t, 7> deviceName{};
  std::int16_t outputVoltage = 0;  // whole volts
  float maxCurrent = 0;            // amperes
  std::int16_t maxInputVoltage = 0;
  std::int16_t minInputVoltage = 0;
};

// VARICREG.DAT: 23 bytes read from each 28-byte slot.
struct VariableRegulatorRecord {
  static constexpr int size = 23;
  std::array<std::uint8_t, 9> deviceName{};
  float maxOutputVoltage = 0;  // volts
  float minOutputVoltage = 0;
  float maxCurrent = 0;  // amperes
  std::int16_t maxInputVoltage = 0;  // whole volts
};

FixedRegulatorRecord decodeFixedRecord(std::span<const std::uint8_t, FixedRegulatorRecord::size> bytes);
VariableRegulatorRecord decodeVariableRecord(
    std::span<const std::uint8_t, VariableRegulatorRecord::size> bytes);

}  // namespace trelkova
