#pragma once
// Whether a catalogue part can do a job: an output voltage and current from a
// supply that may vary between two voltages, at an ambient temperature. The
// figures come from the part's datasheet columns; a figure the catalogue does
// not know is not checked, and a note says so.
#include <optional>
#include <string>
#include <vector>

#include "regcat/catalogue_entry.hpp"

namespace trelkova {

struct RegulatorJob {
  double volts = 0;      // output; negative for a negative rail
  double amps = 0;       // load current, 0 or more
  double inputLow = 0;   // the supply's smallest magnitude, with the output's sign
  double inputHigh = 0;  // its largest
  double ambient = 40;   // °C
};

// Between the case and a heatsink: a thin pad or mica washer with compound.
inline constexpr double caseToSinkTheta = 0.5;  // °C/W
// The input-output difference an adjustable part needs when its catalogue row
// has no dropout figure; its datasheets start at 3 V.
inline constexpr double adjustableHeadroomVolts = 3;
// Above this dissipation, or below this efficiency, a linear part is the wrong tool.
inline constexpr double sensibleLinearWatts = 5;
inline constexpr double sensibleLinearEfficiency = 0.5;

struct Assessment {
  const CatalogueEntry* part = nullptr;
  bool fits = false;
  std::vector<std::string> problems;   // why it cannot do the job, plainly
  std::vector<std::string> notes;      // what to mind when it can
  double neededInput = 0;              // the lowest input magnitude it regulates from
  double headroom = 0;                 // lowest input minus output, magnitudes
  double dissipation = 0;              // W, at the highest input
  std::optional<double> junctionBare;  // °C without a heatsink
  bool thermalKnown = false;           // θJA and the junction limit are known
  bool needsHeatsink = false;
  std::optional<double> heatsinkTheta;  // the largest θSA that holds the junction limit
  std::optional<double> copperTheta;    // a surface-mount part: the largest θJA board copper must reach
  std::optional<double> currentLimit;   // A at the highest input's differential
  double efficiency = 0;                // at the highest input
};

// Whether the part is meant for the output at all: a fixed part of that
// voltage, or an adjustable part whose range holds it, of the output's sign.
bool offersOutput(const CatalogueEntry& part, double volts);

// The part against the job; call only for a part that offersOutput.
Assessment assess(const CatalogueEntry& part, const RegulatorJob& job);

// Best first: the parts that fit before the others; among them no heatsink
// first, then board copper, then the smallest heatsink (the largest θSA
// allowed), those with unknown thermal figures last, then the lowest dissipation.
void rank(std::vector<Assessment>& assessments);

// The current limit at an input-output differential: the full limit up to
// current_limit_differential, falling linearly to foldback_current at
// foldback_differential and staying there beyond.
std::optional<double> currentLimitAt(const CatalogueEntry& part, double differential);

// Whether a heatsink can be bolted to the package (TO-220, TO-3 ...), rather
// than the part being cooled only by its leads or board copper (TO-92, SOT-223 ...).
bool packageTakesHeatsink(std::string_view package);

// For a surface-mount package with a tab soldered to the board (SOT-223,
// TO-252, TO-263), about the θJA that a square inch of copper reaches; nothing
// for the others.
std::optional<double> copperAreaTheta(std::string_view package);

// Whether even an ideal linear regulator wastes too much here, and why.
std::optional<std::string> switchingAdvice(const RegulatorJob& job);

}  // namespace trelkova
