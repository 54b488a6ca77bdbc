#pragma once
// find's picture of a job: the junction temperature of the top candidates
// across the input range, each with the cooling find chose for it (none,
// board copper, or the heatsink at its largest θSA), with the junction limit
// marked; as an SVG file.
#include <string>

#include "regcat/find_report.hpp"

namespace trelkova {

// How many candidates the picture shows, best first.
inline constexpr int kPlottedParts = 4;

// The SVG text of the picture.
std::string junctionPlotSvg(const FindResult& result);

// Writes it to path, replacing a file there; fails with exit status 1 when it cannot.
void writeJunctionPlot(const std::string& path, const FindResult& result);

}  // namespace trelkova
