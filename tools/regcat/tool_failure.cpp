#include "regcat/tool_failure.hpp"

#include <utility>

namespace trelkova {

void failData(std::string message) { throw ToolFailure{exitBadData, std::move(message)}; }

void failUsage(std::string message) { throw ToolFailure{exitBadUsage, std::move(message)}; }

namespace {

constexpr std::size_t longestShown = 64, startShown = 40;

// Where a long text is cut: never inside a UTF-8 sequence.
std::size_t cutPoint(std::string_view text) {
  std::size_t end = startShown;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return end;
}

}  // namespace

std::string cutForMessage(std::string_view text) {
  if (text.size() <= longestShown) return std::string(text);
  return std::string(text.substr(0, cutPoint(text))) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string quotedForMessage(std::string_view text) {
  if (text.size() <= longestShown) return "\"" + std::string(text) + "\"";
  return "\"" + std::string(text.substr(0, cutPoint(text))) + "...\" (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace trelkova
