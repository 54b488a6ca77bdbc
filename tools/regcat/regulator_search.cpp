#include "regcat/regulator_search.hpp"

#include <algorithm>
#include <cmath>

namespace trelkova {

namespace {

// Bounds given either way round: negative parts store their larger magnitude first or last.
bool between(double value, double bound1, double bound2) {
  return std::min(bound1, bound2) <= value && value <= std::max(bound1, bound2);
}

}  // namespace

bool meetsNeed(const FixedRegulatorRecord& device, const RegulatorNeed& need) {
  return device.outputVoltage == need.volts && device.maxCurrent >= need.amps &&
         between(need.inputVolts, device.minInputVoltage, device.maxInputVoltage);
}

bool meetsNeed(const VariableRegulatorRecord& device, const RegulatorNeed& need) {
  const bool sameSign = (need.volts > 0 && need.inputVolts > 0) || (need.volts < 0 && need.inputVolts < 0);
  return between(need.volts, device.minOutputVoltage, device.maxOutputVoltage) && device.maxCurrent >= need.amps &&
         sameSign && std::fabs(need.inputVolts) - std::fabs(need.volts) >= adjustableHeadroomVolts &&
         std::fabs(need.inputVolts) <= std::abs(static_cast<int>(device.maxInputVoltage));
}

}  // namespace trelkova
