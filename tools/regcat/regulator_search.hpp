#pragma once
// Which catalogue devices meet a need: an output voltage, an output current and
// the input voltage at hand. A negative regulator is asked for with a negative
// output and a negative input voltage, as its record stores them.
#include "app/regulator_records.hpp"

namespace trelkova {

struct RegulatorNeed {
  double volts;       // output voltage
  double amps;        // output current, 0 or more
  double inputVolts;  // input voltage available
};

// The input-output difference that the adjustable parts need to regulate; their
// records carry no dropout figure, and 3 V is where their data sheets start.
inline constexpr double adjustableHeadroomVolts = 3;

// Fixed: the output is exactly the voltage, the maximum current reaches the
// current, the input lies between the minimum and maximum input voltages.
bool meetsNeed(const FixedRegulatorRecord& device, const RegulatorNeed& need);

// Adjustable: the voltage lies in the output range, the maximum current reaches
// the current, the input has the output's sign, exceeds it by the headroom and
// stays within the maximum input voltage.
bool meetsNeed(const VariableRegulatorRecord& device, const RegulatorNeed& need);

}  // namespace trelkova
