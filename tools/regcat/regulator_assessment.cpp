#include "regcat/regulator_assessment.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "regcat/number_text.hpp"

namespace trelkova {

namespace {

// A voltage as a job or a message gives it, with the sign of the rail.
std::string volts(double value, double sign) { return fixedText(std::copysign(value, sign), 2) + " V"; }

std::string amps(double value) { return fixedText(value, value < 0.1 ? 3 : 2) + " A"; }

std::string watts(double value) { return fixedText(value, 2) + " W"; }

std::string packageName(const CatalogueEntry& part) { return part.package.empty() ? "its package" : part.package; }

// The input range the part is rated for, and the checks of the job's supply against it.
void checkInput(const CatalogueEntry& part, const RegulatorJob& job, Assessment& a) {
  const double out = std::fabs(job.volts), low = std::fabs(job.inputLow), high = std::fabs(job.inputHigh);
  const double sign = job.volts;
  const bool fixed = part.kind == CatalogueKind::fixed;
  // A fixed part without a dropout figure is judged by its minimum input alone.
  const double byDropout = part.dropoutVoltage ? out + *part.dropoutVoltage : fixed ? 0 : out + adjustableHeadroomVolts;
  const double byMinimum = fixed ? std::fabs(part.minInputVoltage) : 0;
  a.neededInput = std::max(byDropout, byMinimum);
  a.headroom = low - out;
  if (low < a.neededInput - 1e-9) {
    if (byDropout >= byMinimum) {
      a.problems.push_back("input below dropout: needs " + volts(a.neededInput, sign) +
                           (part.dropoutVoltage ? "" : " (3 V headroom assumed)"));
    } else {
      a.problems.push_back("input below the recommended minimum: needs " + volts(a.neededInput, sign));
    }
  }
  if (fixed) {
    const double recommended = std::fabs(part.maxInputVoltage);
    if (part.absMaxInputVoltage && high > std::fabs(*part.absMaxInputVoltage) + 1e-9) {
      a.problems.push_back("input " + volts(high, sign) + " beyond the absolute maximum " +
                           volts(std::fabs(*part.absMaxInputVoltage), sign));
    } else if (high > recommended + 1e-9) {
      a.problems.push_back("input " + volts(high, sign) + " above the recommended maximum " + volts(recommended, sign));
    }
  } else {
    const double rated = part.maxDifferential.value_or(std::fabs(part.maxInputVoltage));
    if (high - out > rated + 1e-9) {
      a.problems.push_back("input-output differential " + fixedText(high - out, 2) + " V above the rated " +
                           fixedText(rated, 2) + " V");
    }
  }
}

// The current that flows through the part beside the load: the quiescent
// current of a fixed part (to ground), the divider's current of an adjustable
// one (which must carry its minimum load).
double sideCurrent(const CatalogueEntry& part) {
  if (part.kind == CatalogueKind::fixed) return part.quiescentCurrentMa.value_or(0) / 1000;
  return part.minLoadCurrentMa.value_or(0) / 1000;
}

void checkThermal(const CatalogueEntry& part, const RegulatorJob& job, Assessment& a) {
  const double out = std::fabs(job.volts), high = std::fabs(job.inputHigh);
  const double side = sideCurrent(part);
  const double drop = std::max(0.0, high - out);
  // The divider's current leaves through the output; a fixed part's quiescent current through ground.
  a.dissipation = part.kind == CatalogueKind::fixed ? drop * job.amps + high * side : drop * (job.amps + side);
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
  const double allowed = (*part.maxJunctionTemp - job.ambient) / a.dissipation - *part.thetaJc - caseToSinkTheta;
  if (allowed <= 0) {
    a.problems.push_back("thermal shutdown even on an ideal heatsink: " + watts(a.dissipation) + " in " +
                         packageName(part));
    return;
  }
  a.heatsinkTheta = allowed;
  if (allowed < 2) a.notes.push_back("a large heatsink: θSA " + fixedText(allowed, 1) + " °C/W or less");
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
  if (part.kind != CatalogueKind::adjustable) return;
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

}  // namespace

bool offersOutput(const CatalogueEntry& part, double volts) {
  if (volts == 0 || (volts < 0) != part.negative()) return false;
  const double wanted = std::fabs(volts);
  if (part.kind == CatalogueKind::fixed) return std::fabs(std::fabs(part.outputVoltage) - wanted) < 0.005;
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

bool packageTakesHeatsink(std::string_view package) {
  // Packages with a tab or a flange for a screw; the others shed heat through leads or copper.
  constexpr std::string_view withTab[] = {"TO-220", "TO-3", "TO-247", "TO-218", "TO-126", "TO-202", "TO-66"};
  return std::any_of(std::begin(withTab), std::end(withTab),
                     [&](std::string_view tab) { return package.starts_with(tab); });
}

std::optional<double> copperAreaTheta(std::string_view package) {
  struct Pad {
    std::string_view package;
    double theta;  // °C/W with about a square inch of copper
  };
  constexpr Pad pads[] = {{"SOT-223", 50}, {"TO-252", 40}, {"DPAK", 40}, {"TO-263", 30}, {"D2PAK", 30}};
  for (const Pad& pad : pads) {
    if (package.starts_with(pad.package)) return pad.theta;
  }
  return std::nullopt;
}

Assessment assess(const CatalogueEntry& part, const RegulatorJob& job) {
  Assessment a;
  a.part = &part;
  checkInput(part, job, a);
  checkCurrent(part, job, a);
  checkThermal(part, job, a);
  noteMinimumLoad(part, a);
  a.fits = a.problems.empty();
  return a;
}

void rank(std::vector<Assessment>& assessments) {
  // 0: no heatsink, 1: board copper, 2: a heatsink, 3: thermal figures unknown.
  const auto thermalClass = [](const Assessment& a) {
    return !a.thermalKnown ? 3 : !a.needsHeatsink ? 0 : a.copperTheta ? 1 : 2;
  };
  std::stable_sort(assessments.begin(), assessments.end(), [&](const Assessment& x, const Assessment& y) {
    if (x.fits != y.fits) return x.fits;
    if (thermalClass(x) != thermalClass(y)) return thermalClass(x) < thermalClass(y);
    if (x.heatsinkTheta && y.heatsinkTheta && *x.heatsinkTheta != *y.heatsinkTheta) {
      return *x.heatsinkTheta > *y.heatsinkTheta;
    }
    if (x.copperTheta && y.copperTheta && *x.copperTheta != *y.copperTheta) return *x.copperTheta > *y.copperTheta;
    return x.dissipation < y.dissipation;
  });
}

std::optional<std::string> switchingAdvice(const RegulatorJob& job) {
  const double out = std::fabs(job.volts), high = std::fabs(job.inputHigh);
  if (high <= out) return std::nullopt;
  const double least = (high - out) * job.amps;
  const double best = out / high;
  if (least <= sensibleLinearWatts && best >= sensibleLinearEfficiency) return std::nullopt;
  return "a switching regulator fits this job better: any linear regulator turns at least " + watts(least) +
         " into heat here (efficiency at most " + fixedText(best * 100, 0) + " %)";
}

}  // namespace trelkova
