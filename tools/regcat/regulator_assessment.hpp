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
  double volts = 0;            // output; negative for a negative rail
  double amps = 0;             // load current, 0 or more
  double inputLow = 0;         // the supply's smallest magnitude, with the output's sign
  double inputHigh = 0;        // its largest
  double ambient = 40;         // °C
  std::optional<double> peak;  // the highest transient (a car's load dump), with the output's sign
};

// Between the case and a heatsink: a thin pad or mica washer with compound.
inline constexpr double kCaseToSinkTheta = 0.5;  // °C/W
// The input-output difference an adjustable part needs when its catalogue row
// has no dropout figure; its datasheets start at 3 V.
inline constexpr double kAdjustableHeadroomVolts = 3;
// Above this dissipation, or below this efficiency, a linear part is the wrong tool.
inline constexpr double kSensibleLinearWatts = 5;
inline constexpr double kSensibleLinearEfficiency = 0.5;
// A large finned heatsink in free air reaches about 2 °C/W; below that only
// a fan or a water block helps, and a switching regulator is the answer.
inline constexpr double kPracticalHeatsinkTheta = 2;  // °C/W
// The input must clear what the part needs by this much at the lowest supply:
// the trough of a rectified supply's ripple and the spread of dropout from
// part to part and with temperature eat into it. Less is "marginal".
inline constexpr double kHeadroomMarginVolts = 0.3;
// Below this θSA a heatsink is a large finned one (ranked after the ordinary
// clip-on or small extruded ones, whose θSA is this or more).
inline constexpr double kLargeHeatsinkTheta = 5;  // °C/W
// Loads up to this are battery jobs: the quiescent current decides among equals.
inline constexpr double kSmallLoadAmps = 0.1;

struct Assessment {
  const CatalogueEntry* part = nullptr;
  bool fits = false;
  double load = 0;                     // A, the job's
  bool marginal = false;               // fits with less than headroomMarginVolts to spare
  std::vector<std::string> problems;   // why it cannot do the job, plainly
  std::vector<std::string> notes;      // what to mind when it can
  double neededInput = 0;              // the lowest input magnitude it regulates from at this load
  double headroom = 0;                 // lowest input minus neededInput
  double dropout = 0;                  // at this load, V
  double quiescentMa = 0;              // ground current at this load, interpolated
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

// Best first. The parts that fit before the others; those with room before
// the marginal ones; then by cooling: none, board copper, an ordinary heatsink
// (θSA largeHeatsinkTheta or more), a large one (practicalHeatsinkTheta to
// largeHeatsinkTheta), thermal figures unknown; then the smallest adequate part: rated above the load
// before rated at it, the lowest rating, a current package before TO-3; a
// fixed part before an adjustable one; for loads up to smallLoadAmps the
// lower quiescent current; then the lower dissipation.
void rank(std::vector<Assessment>& assessments);

// The current limit at an input-output differential: the full limit up to
// current_limit_differential, falling linearly to foldback_current at
// foldback_differential and staying there beyond.
std::optional<double> currentLimitAt(const CatalogueEntry& part, double differential);

// The dropout at a load: the rated-current figure, or between the light-load
// point and it linearly, the light-load figure below that point.
std::optional<double> dropoutAt(const CatalogueEntry& part, double amps);

// The ground current at a load, mA: from the no-load to the full-load figure
// linearly; the full-load figure when the no-load one is not known.
double quiescentAtMa(const CatalogueEntry& part, double amps);

// The junction temperature at an input with the cooling the assessment chose
// (none, board copper or the heatsink at its largest θSA).
std::optional<double> junctionAt(const Assessment& chosen, const RegulatorJob& job, double input);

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
