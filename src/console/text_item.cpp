#include "console/text_item.hpp"

namespace trelkova {

namespace {

constexpr char kQuote = '"';
constexpr char kComma = ',';

bool isSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }

std::size_t skipBlanks(TextView line, std::size_t i) {
  while (i < line.size() && isSkipped(line[i])) ++i;
  return i;
}

}  // namespace

TextItem readTextItem(TextView line) {
  std::size_t i = skipBlanks(line, 0);
  if (i < line.size() && line[i] == kQuote) {
    std::size_t begin = i + 1;
    std::size_t close = line.find(kQuote, begin);
    if (close == TextView::npos) return TextItem{Text(line.substr(begin)), true};
    std::size_t rest = skipBlanks(line, close + 1);
    return TextItem{Text(line.substr(begin, close - begin)), rest == line.size()};
  }
  std::size_t end = line.find(kComma, i);
  bool acceptable = end == TextView::npos;
  if (acceptable) end = line.size();
  // Only blanks are trailing; a tab at the end stays part of the item.
  std::size_t last = end;
  while (last > i && line[last - 1] == ' ') --last;
  return TextItem{Text(line.substr(i, last - i)), acceptable};
}

}  // namespace trelkova
