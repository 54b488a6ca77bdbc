#include "regcat/number_text.hpp"

#include <charconv>
#include <cmath>

namespace trelkova {

std::string shortestText(double value) {
  char digits[32];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

std::string shortestText(float value) {
  char digits[32];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

std::string decimalText(double value, int decimals) {
  char digits[64];
  const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals).ptr;
  std::string text(digits, end);
  if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

std::string fixedText(double value, int decimals) {
  std::string text = decimalText(value, decimals);
  const std::size_t point = text.find('.');
  if (point != std::string::npos) {
    while (text.size() > point + 2 && text.back() == '0') text.pop_back();
  }
  return text;
}

}  // namespace trelkova
