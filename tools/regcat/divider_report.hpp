#pragma once
// What `divider` prints: the two resistors with their power, the formula, the
// spread of the output, the minimum load, the input the target needs, the
// warnings and the datasheet's capacitor and protection-diode notes.
#include <string>
#include <vector>

#include "regcat/catalogue_entry.hpp"
#include "regcat/divider_arguments.hpp"
#include "regcat/resistor_divider.hpp"

namespace trelkova {

struct DividerResult {
  const CatalogueEntry* part = nullptr;
  DividerRequest request;
  DividerPart figures;
  DividerChoice choice;
  std::vector<std::string> assumptions;  // figures the catalogue lacks
};

std::string formatDividerReport(const DividerResult& result);

// The warnings alone: an R1 too large for the minimum load, an output beyond
// the part's rating.
std::vector<std::string> dividerWarnings(const DividerResult& result);

}  // namespace trelkova
