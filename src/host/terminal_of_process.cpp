#include "host/terminal_of_process.hpp"

#include <cstdlib>
#include <optional>

#include "host/terminfo_reader.hpp"

namespace trelkova {

ColourEnvironment colourEnvironmentOfProcess() {
  return {std::getenv("COLORTERM"), std::getenv("NO_COLOR"), std::getenv("STY") && !std::getenv("TMUX")};
}

TerminalDescription readTerminalDescription(const char* term, const ColourEnvironment& environment) {
  std::optional<TerminfoEntry> entry;
  if (term && *term) entry = readTerminfoEntry(term);
  if (entry) return describeTerminal(term, *entry, environment);
  return describeUnknownTerminal(term ? term : "", environment);
}

}  // namespace trelkova
