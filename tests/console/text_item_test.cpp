#include "console/text_item.hpp"

#include <gtest/gtest.h>

namespace trelkova {
namespace {

struct ItemCase {
  const char* line;
  const char* item;
  bool acceptable;
};

TEST(TextItemTest, ReadsOneItemFromTheLine) {
  const ItemCase cases[] = {
      {"", "", true},
      {"   ", "", true},
      {"  12  ", "12", true},
      {"1", "1", true},
      {"\t\n 7", "7", true},     // tabs and line feeds are skipped before the item
      {"a b  ", "a b", true},    // blanks inside stay
      {"12\t", "12\t", true},    // only blanks count as trailing
      {"ab\"c", "ab\"c", true},  // quotes inside an unquoted item are characters
      {"1,2", "1", false},       // a comma outside quotes
      {",", "", false},
      {"abc ,", "abc", false},
      {"\"1,2\"", "1,2", true},
      {"  \" a, b \"", " a, b ", true},  // blanks and commas inside quotes stay
      {"\"1,2\"  \t", "1,2", true},      // blanks after the closing quote
      {"\"1,2\"\n\t\n", "1,2", true},    // line feeds and tabs after it too
      {"\t\n\"a,b\"", "a,b", true},      // a quote after skipped tabs and line feeds
      {"\"1\"\n,", "1", false},
      {"\"abc", "abc", true},  // no closing quote: the rest of the line
      {"\"\"", "", true},
      {"\"1\"2", "1", false},  // anything after a closing quote
      {"\"1\" x", "1", false},
      {"\"1\",", "1", false},
      {"\"1\" \"2\"", "1", false},
  };
  for (const ItemCase& c : cases) {
    TextItem item = readTextItem(c.line);
    EXPECT_EQ(item.text, c.item) << "line [" << c.line << "]";
    EXPECT_EQ(item.acceptable, c.acceptable) << "line [" << c.line << "]";
  }
}

TEST(TextItemTest, ZeroBytesAndHighCodesAreOrdinaryCharacters) {
  const Text line("\x00\xe0 ", 3);
  EXPECT_EQ(readTextItem(line), (TextItem{Text("\x00\xe0", 2), true}));
}

}  // namespace
}  // namespace trelkova
