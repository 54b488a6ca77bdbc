#include "regcat/regulator_assessment.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <tuple>

#include "regcat/number_text.hpp"

namespace trelkova {

namespace {

// A voltage as a job or a message gives it, with the sign of the rail.
std::string volts(double value, double sign) { return fixedText(std::copysign(value, sign), 2) + " V"; }

std::string amps(double value) { return fixedText(value, value < 0.1 ? 3 : 2) + " A"; }

std::string watts(double value) { return fixedText(value, 2) + " W"; }

std::string packageName(const CatalogueEntry& part) { return part.package.empty() ? "its package" : part.package; }

bool isFixed(const CatalogueEntry& part) { return part.kind == CatalogueKind::fixed; }

// An adjustable part with a rating to ground; the others float on their output.
bool ratedToGround(const CatalogueEntry& part) { return isFixed(part) || part.absMaxInputVoltage.has_value(); }

// The input range the part is rated for, and the checks of the job's supply against it.
void checkInput(const CatalogueEntry& part, const RegulatorJob& job, Assessment& a) {
  const double out = std::fabs(job.volts), low = std::fabs(job.inputLow), high = std::fabs(job.inputHigh);
  const double sign = job.volts;
  const std::optional<double> dropout = dropoutAt(part, job.amps);
  a.dropout = dropout.value_or(isFixed(part) ? 0 : kAdjustableHeadroomVolts);
  // A fixed part without a dropout figure is judged by its minimum input alone.
  const double byDropout = dropout ? out + *dropout : isFixed(part) ? 0 : out + kAdjustableHeadroomVolts;
  const double byMinimum = isFixed(part) ? std::fabs(part.exactMinInputVoltage.value_or(part.minInputVoltage)) : 0;
  a.neededInput = std::max(byDropout, byMinimum);
  a.headroom = low - a.neededInput;
  if (a.headroom < -1e-9) {
    if (byDropout >= byMinimum) {
      a.problems.push_back("input below dropout: needs " + volts(a.neededInput, sign) +
                           (dropout ? "" : " (3 V headroom assumed)"));
    } else {
      a.problems.push_back("input below the recommended minimum: needs " + volts(a.neededInput, sign));
    }
  } else if (a.headroom < kHeadroomMarginVolts - 1e-9) {
    a.marginal = true;
    a.notes.push_back("marginal: " + fixedText(a.headroom, 2) + " V above the " + volts(a.neededInput, sign) +
                      " it needs at the lowest input, less than the " + fixedText(kHeadroomMarginVolts, 1) +
                      " V kept for ripple and dropout spread");
  }
  if (isFixed(part)) {
    const double recommended = std::fabs(part.exactMaxInputVoltage.value_or(part.maxInputVoltage));
    if (part.absMaxInputVoltage && high > std::fabs(*part.absMaxInputVoltage) + 1e-9) {
      a.problems.push_back("input " + volts(high, sign) + " beyond the absolute maximum " +
                           volts(std::fabs(*part.absMaxInputVoltage), sign));
    } else if (high > recommended + 1e-9) {
      a.problems.push_back("input " + volts(high, sign) + " above the recommended maximum " + volts(recommended, sign));
    }
    return;
  }
  const double rated = part.maxDifferential.value_or(std::fabs(part.maxInputVoltage));
  if (high - out > rated + 1e-9) {
    a.problems.push_back("input-output differential " + fixedText(high - out, 2) + " V above the rated " +
                         fixedText(rated, 2) + " V");
  }
  if (ratedToGround(part)) {
    const double toGround = std::fabs(part.maxInputVoltage);
    if (high > std::fabs(*part.absMaxInputVoltage) + 1e-9) {
      a.problems.push_back("input " + volts(high, sign) + " beyond the absolute maximum " +
                           volts(std::fabs(*part.absMaxInputVoltage), sign) + " to ground");
    } else if (high > toGround + 1e-9) {
      a.problems.push_back("input " + volts(high, sign) + " above the rated " + volts(toGround, sign) + " to ground");
    }
  } else if (high > rated + 1e-9 && high - out <= rated + 1e-9) {
    // A floating regulator sees the whole input while its output capacitor charges, or when the output is shorted.
    a.problems.push_back("at start-up or with the output shorted the whole " + volts(high, sign) +
                         " stands across it, above its " + fixedText(rated, 2) + " V input-output rating");
  }
}

// The highest transient against the absolute ratings.
void checkPeak(const CatalogueEntry& part, const RegulatorJob& job, Assessment& a) {
  if (!job.peak) return;
  const double peak = std::fabs(*job.peak), out = std::fabs(job.volts), sign = job.volts;
  if (!ratedToGround(part)) {
    // The output is held by its capacitor through a short surge; the differential takes the rest.
    const double rated = part.maxDifferential.value_or(std::fabs(part.maxInputVoltage));
    if (peak - out > rated + 1e-9) {
      a.problems.push_back("peak " + volts(peak, sign) + " puts " + fixedText(peak - out, 2) +
                           " V across it, beyond its " + fixedText(rated, 2) + " V input-output rating");
    }
    return;
  }
  if (part.transientInputVoltage) {
    const double surge = std::fabs(*part.transientInputVoltage);
    const std::string duration = part.transientMs ? " for " + fixedText(*part.transientMs, 0) + " ms" : "";
    if (peak > surge + 1e-9) {
      a.problems.push_back("peak " + volts(peak, sign) + " beyond the transient rating " + volts(surge, sign) +
                           duration);
    } else if (part.absMaxInputVoltage && peak > std::fabs(*part.absMaxInputVoltage) + 1e-9) {
      a.notes.push_back("peak " + volts(peak, sign) + " within the datasheet's transient rating " + volts(surge, sign) +
                        duration + "; a longer surge counts against " +
                        volts(std::fabs(*part.absMaxInputVoltage), sign));
    }
    return;
  }
  if (!part.absMaxInputVoltage) {
    a.notes.push_back("no absolute maximum input in the catalogue: the peak is not checked");
  } else if (peak > std::fabs(*part.absMaxInputVoltage) + 1e-9) {
    a.problems.push_back("peak " + volts(peak, sign) + " beyond the absolute maximum " +
                         volts(std::fabs(*part.absMaxInputVoltage), sign));
  }
}

// The current that flows through the part beside the load: the quiescent
// current of a fixed part (to ground), the divider's current of an adjustable
// one (which must carry its minimum load).
double sideCurrent(const CatalogueEntry& part, double load) {
  if (isFixed(part)) return quiescentAtMa(part, load) / 1000;
  return part.minLoadCurrentMa.value_or(0) / 1000;
}

double dissipationAt(const CatalogueEntry& part, const RegulatorJob& job, double input) {
  const double out = std::fabs(job.volts), side = sideCurrent(part, job.amps);
  const double drop = std::max(0.0, input - out);
  // The divider's current leaves through the output; a fixed part's quiescent current through ground.
  return isFixed(part) ? drop * job.amps + input * side : drop * (job.amps + side);
}

void checkThermal(const CatalogueEntry& part, const RegulatorJob& job, Assessment& a) {
  const double out = std::fabs(job.volts), high = std::fabs(job.inputHigh);
  const double side = sideCurrent(part, job.amps);
  a.quiescentMa = isFixed(part) ? side * 1000 : 0;
  a.dissipation = dissipationAt(part, job, high);
  a.efficiency = high > 0 && job.amps + side > 0 ? out * job.amps / (high * (job.amps + side)) : 0;
  if (!part.thetaJa || !part.maxJunctionTemp) {
    a.notes.push_back("no thermal figures in the catalogue: check " + watts(a.dissipation) + " yourself");
    return;
  }
  a.thermalKnown = true;
  a.junctionBare = job.ambient + a.dissipation * *part.thetaJa;
  if (*a.junctionBare <= *part.maxJunctionTemp) return;
  a.needsHeatsink = true;
  const std::string bare = watts(a.dissipation) + " in " + packageName(part) + " (junction " +
                           fixedText(*a.junctionBare, 0) + " °C without a heatsink, limit " +
                           fixedText(*part.maxJunctionTemp, 0) + " °C)";
  if (const std::optional<double> reachable = copperAreaTheta(part.package)) {
    const double needed = (*part.maxJunctionTemp - job.ambient) / a.dissipation;
    if (needed >= *reachable) {
      a.copperTheta = needed;
      a.notes.push_back("needs board copper at the tab: θJA " + fixedText(needed, 0) +
                        " °C/W or less (the catalogue's " + fixedText(*part.thetaJa, 0) +
                        " °C/W is for the datasheet's smallest pad)");
      return;
    }
  }
  if (!packageTakesHeatsink(part.package)) {
    a.problems.push_back("thermal shutdown: " + bare);
    return;
  }
  if (!part.thetaJc) {
    a.problems.push_back("needs a heatsink, which cannot be sized without theta_jc: " + bare);
    return;
  }
  const double allowed = (*part.maxJunctionTemp - job.ambient) / a.dissipation - *part.thetaJc - kCaseToSinkTheta;
  if (allowed <= 0) {
    a.problems.push_back("thermal shutdown even on an ideal heatsink: " + watts(a.dissipation) + " in " +
                         packageName(part) + "; use a switching regulator");
    return;
  }
  a.heatsinkTheta = allowed;
  if (allowed < kPracticalHeatsinkTheta) {
    a.problems.push_back("needs a heatsink of θSA " + fixedText(allowed, 1) + " °C/W, below the " +
                         fixedText(kPracticalHeatsinkTheta, 0) +
                         " °C/W of a large finned heatsink in free air; use a switching regulator");
  }
}

void checkCurrent(const CatalogueEntry& part, const RegulatorJob& job, Assessment& a) {
  if (job.amps > part.maxCurrent * (1 + 1e-6)) {
    a.problems.push_back("rated " + amps(part.maxCurrent) + ", the job needs " + amps(job.amps));
  }
  const double differential = std::max(0.0, std::fabs(job.inputHigh) - std::fabs(job.volts));
  a.currentLimit = currentLimitAt(part, differential);
  if (a.currentLimit && job.amps > *a.currentLimit * (1 + 1e-6)) {
    a.problems.push_back("current limit " + amps(*a.currentLimit) + " at " + fixedText(differential, 1) +
                         " V differential");
  }
}

void noteMinimumLoad(const CatalogueEntry& part, Assessment& a) {
  if (isFixed(part)) return;
  if (!part.minLoadCurrentMa) {
    a.notes.push_back("minimum load not in the catalogue: see the datasheet");
    return;
  }
  std::string note = "minimum load " + fixedText(*part.minLoadCurrentMa, 1) + " mA: the divider must draw it";
  const double reference = std::fabs(part.referenceMin.value_or(part.referenceTypical.value_or(0)));
  if (reference > 0 && *part.minLoadCurrentMa > 0) {
    note += " (R1 at most " + fixedText(reference / (*part.minLoadCurrentMa / 1000), 0) + " Ω)";
  }
  a.notes.push_back(note);
}

// 0 none, 1 board copper, 2 an ordinary heatsink, 3 a large one, 4 unknown.
// Heatsinks are graded coarsely on purpose: a finer order by θSA rewards the
// lowest θJC and puts a 5 A part in TO-3 first for a half-ampere job.
int coolingGrade(const Assessment& a) {
  if (!a.thermalKnown) return 4;
  if (!a.needsHeatsink) return 0;
  if (a.copperTheta) return 1;
  return a.heatsinkTheta.value_or(0) >= kLargeHeatsinkTheta ? 2 : 3;
}

}  // namespace

bool offersOutput(const CatalogueEntry& part, double volts) {
  if (volts == 0 || (volts < 0) != part.negative()) return false;
  const double wanted = std::fabs(volts);
  if (isFixed(part)) return std::fabs(std::fabs(part.outputVoltage) - wanted) < 0.005;
  return std::fabs(part.minOutputVoltage) - 1e-6 <= wanted && wanted <= std::fabs(part.maxOutputVoltage) + 1e-6;
}

std::optional<double> currentLimitAt(const CatalogueEntry& part, double differential) {
  if (!part.currentLimit) return std::nullopt;
  const double full = *part.currentLimit;
  const double knee = part.currentLimitDifferential.value_or(0);
  if (!part.foldbackCurrent || !part.foldbackDifferential || differential <= knee) return full;
  if (differential >= *part.foldbackDifferential) return *part.foldbackCurrent;
  const double along = (differential - knee) / (*part.foldbackDifferential - knee);
  return full + (*part.foldbackCurrent - full) * along;
}

std::optional<double> dropoutAt(const CatalogueEntry& part, double amps) {
  if (!part.dropoutVoltage) return std::nullopt;
  if (!part.lightDropoutVoltage || !part.lightDropoutCurrent || part.maxCurrent <= *part.lightDropoutCurrent) {
    return part.dropoutVoltage;
  }
  if (amps <= *part.lightDropoutCurrent) return part.lightDropoutVoltage;
  if (amps >= part.maxCurrent) return part.dropoutVoltage;
  const double along = (amps - *part.lightDropoutCurrent) / (part.maxCurrent - *part.lightDropoutCurrent);
  return *part.lightDropoutVoltage + (*part.dropoutVoltage - *part.lightDropoutVoltage) * along;
}

double quiescentAtMa(const CatalogueEntry& part, double amps) {
  const double full = part.quiescentCurrentMa.value_or(0);
  if (!part.quiescentNoLoadMa || part.maxCurrent <= 0) return full;
  const double along = std::clamp(amps / part.maxCurrent, 0.0, 1.0);
  return *part.quiescentNoLoadMa + (full - *part.quiescentNoLoadMa) * along;
}

std::optional<double> junctionAt(const Assessment& chosen, const RegulatorJob& job, double input) {
  const CatalogueEntry& part = *chosen.part;
  if (!chosen.thermalKnown) return std::nullopt;
  double theta = *part.thetaJa;
  if (chosen.copperTheta) theta = *chosen.copperTheta;
  if (chosen.heatsinkTheta) theta = part.thetaJc.value_or(0) + kCaseToSinkTheta + *chosen.heatsinkTheta;
  return job.ambient + dissipationAt(part, job, std::fabs(input)) * theta;
}

bool packageTakesHeatsink(std::string_view package) {
  // Packages with a tab or a flange for a screw; the others shed heat through leads or copper.
  constexpr std::string_view kWithTab[] = {"TO-220", "TO-3", "TO-247", "TO-218", "TO-126", "TO-202", "TO-66"};
  return std::any_of(std::begin(kWithTab), std::end(kWithTab),
                     [&](std::string_view tab) { return package.starts_with(tab); });
}

std::optional<double> copperAreaTheta(std::string_view package) {
  struct Pad {
    std::string_view package;
    double theta;  // °C/W with about a square inch of copper
  };
  constexpr Pad kPads[] = {{"SOT-223", 50}, {"TO-252", 40}, {"DPAK", 40}, {"TO-263", 30}, {"D2PAK", 30}};
  for (const Pad& pad : kPads) {
    if (package.starts_with(pad.package)) return pad.theta;
  }
  return std::nullopt;
}

Assessment assess(const CatalogueEntry& part, const RegulatorJob& job) {
  Assessment a;
  a.part = &part;
  a.load = job.amps;
  checkInput(part, job, a);
  checkPeak(part, job, a);
  checkCurrent(part, job, a);
  checkThermal(part, job, a);
  noteMinimumLoad(part, a);
  a.fits = a.problems.empty();
  if (!a.fits) a.marginal = false;
  return a;
}

void rank(std::vector<Assessment>& assessments) {
  const auto key = [](const Assessment& a) {
    const CatalogueEntry& part = *a.part;
    // Rated just at the load leaves no margin: after the parts rated above it.
    const bool atRating = part.maxCurrent <= a.load * (1 + 1e-3);
    const double quiescent = a.load <= kSmallLoadAmps + 1e-9 ? a.quiescentMa : 0.0;
    return std::tuple{!a.fits,        a.marginal,      coolingGrade(a),
                      atRating,       part.maxCurrent, part.package.starts_with("TO-3"),
                      !isFixed(part), quiescent,       a.dissipation};
  };
  std::stable_sort(assessments.begin(), assessments.end(),
                   [&](const Assessment& x, const Assessment& y) { return key(x) < key(y); });
}

std::optional<std::string> switchingAdvice(const RegulatorJob& job) {
  const double out = std::fabs(job.volts), high = std::fabs(job.inputHigh);
  if (high <= out) return std::nullopt;
  const double least = (high - out) * job.amps;
  const double best = out / high;
  if (least <= kSensibleLinearWatts && best >= kSensibleLinearEfficiency) return std::nullopt;
  return "a switching regulator fits this job better: any linear regulator turns at least " + watts(least) +
         " into heat here (efficiency at most " + fixedText(best * 100, 0) + " %)";
}

}  // namespace trelkova
