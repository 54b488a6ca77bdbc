#include "regcat/tool_failure.hpp"

#include <utility>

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

// The code point of the well-formed UTF-8 sequence at the start of text and
// its length, or a length of 0 when the bytes are not one.
std::pair<char32_t, std::size_t> firstCodePoint(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  char32_t cp = 0;
  if (lead < 0x80) return {lead, 1};
  if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1FU;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0FU;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07U;
  } else {
    return {0, 0};
  }
  if (text.size() < length) return {0, 0};
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return {0, 0};
    cp = (cp << 6) | (next & 0x3FU);
  }
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 0};
  return {cp, length};
}

bool isControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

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
    if (length == 0 || (isControl(cp) && !(keepLineEnds && cp == '\n'))) {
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
