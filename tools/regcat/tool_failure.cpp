#include "regcat/tool_failure.hpp"

#include <utility>

namespace trelkova {

void failData(std::string message) { throw ToolFailure{exitBadData, std::move(message)}; }

void failUsage(std::string message) { throw ToolFailure{exitBadUsage, std::move(message)}; }

}  // namespace trelkova
