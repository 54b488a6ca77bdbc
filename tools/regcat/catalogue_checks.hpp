#pragma once
// Whether a catalogue is plausible as a whole: each part's figures against
// one another (minimum below maximum, currents above zero, the signs of a
// negative part, the recommended range inside the absolute one), no name
// twice, and the page rows numbered 1 to N without gap or repeat.
#include <string>
#include <string_view>
#include <vector>

#include "regcat/catalogue_entry.hpp"

namespace trelkova {

// Fails with exit status 1 and "source:line: field column: problem" at the
// first implausible figure; or, given warnings, adds each problem there.
void checkCatalogue(const std::vector<CatalogueEntry>& entries, CatalogueKind kind, std::string_view sourceName,
                    std::vector<std::string>* warnings = nullptr);

}  // namespace trelkova
