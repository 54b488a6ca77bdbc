#include "regcat/tool_failure.hpp"

#include <utility>

#include "regcat/utf8_text.hpp"

namespace trelkova {

void failData(std::string message) { throw ToolFailure{exitBadData, std::move(message)}; }

void failUsage(std::string message) { throw ToolFailure{exitBadUsage, std::move(message)}; }

namespace {

constexpr std::size_t kLongestShown = 64, kStartShown = 40;

// Where a long text is cut: never inside a UTF-8 sequence.
std::size_t cutPoint(std::string_view text) {
  std::size_t end = kStartShown;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return end;
}

void appendEscaped(std::string& out, unsigned char byte) {
  constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

}  // namespace

std::string escapedForMessage(std::string_view text, bool keepLineEnds) {
  std::string shown;
  shown.reserve(text.size());
  while (!text.empty()) {
    const auto [cp, length] = firstCodePoint(text);
    const std::size_t taken = length == 0 ? 1 : length;
    if (length == 0 || (isControlCharacter(cp) && !(keepLineEnds && cp == '\n'))) {
      for (std::size_t i = 0; i < taken; ++i) appendEscaped(shown, static_cast<unsigned char>(text[i]));
    } else {
      shown += text.substr(0, taken);
    }
    text.remove_prefix(taken);
  }
  return shown;
}

std::string cutForMessage(std::string_view text) {
  if (text.size() <= kLongestShown) return escapedForMessage(text);
  return escapedForMessage(text.substr(0, cutPoint(text))) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string quotedForMessage(std::string_view text) {
  if (text.size() <= kLongestShown) return "\"" + escapedForMessage(text) + "\"";
  return "\"" + escapedForMessage(text.substr(0, cutPoint(text))) + "...\" (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace trelkova
