#pragma once
// A terminal's terminfo entry as plain data: its booleans, numbers and strings
// by capability name. The reader fills one from the database; a test fills one
// by hand.
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace trelkova {

struct TerminfoEntry {
  std::set<std::string, std::less<>> flags;  // the booleans that are set
  std::map<std::string, int, std::less<>> numbers;
  std::map<std::string, std::string, std::less<>> strings;

  bool flag(std::string_view name) const { return flags.contains(name); }
  // -1 where the entry has none.
  int number(std::string_view name) const {
    auto it = numbers.find(name);
    return it == numbers.end() ? -1 : it->second;
  }
  // nullptr where the entry has none.
  const std::string* string(std::string_view name) const {
    auto it = strings.find(name);
    return it == strings.end() ? nullptr : &it->second;
  }
};

}  // namespace trelkova
