#include "console/text.hpp"

#include <gtest/gtest.h>

#include <utility>

#include "runtime/runtime_error.hpp"

namespace trelkova {
namespace {

TEST(TextOperationsTest, ToUpperTurnsOnlyLowerCaseLetters) {
  // clang-format off
  const std::pair<Text, Text> cases[] = {
      {"q", "Q"},
      {Text("\0b", 2), Text("\0B", 2)},
      {"\xe0", "\xe0"},
      {"", ""},
      {"aZz{`@", "AZZ{`@"},
      {"\x81\xa4", "\x81\xa4"},
  };
  // clang-format on
  for (const auto& [s, upper] : cases) EXPECT_EQ(toUpper(s), upper) << s;
}

TEST(TextOperationsTest, LeftCharsTakesTheFirstCharacters) {
  const Text zeroB("\0B", 2);
  EXPECT_EQ(leftChars(zeroB, 1), Text(1, '\0'));
  EXPECT_EQ(leftChars(zeroB, 5), zeroB);
  EXPECT_EQ(leftChars(zeroB, 2), zeroB);
  EXPECT_EQ(leftChars(zeroB, 0), "");
  EXPECT_EQ(leftChars("", 3), "");
  try {
    leftChars(zeroB, -1);
    ADD_FAILURE() << "no failure";
  } catch (const RuntimeFailure& failure) {
    EXPECT_EQ(failure.errorNumber, errIllegalFunctionCall);
  }
}

TEST(TextOperationsTest, TextEqualsComparesLengthAndBytes) {
  EXPECT_TRUE(textEquals("N", "N"));
  EXPECT_FALSE(textEquals("N", "n"));
  EXPECT_FALSE(textEquals("N", "N "));
  EXPECT_TRUE(textEquals("", ""));
  EXPECT_TRUE(textEquals(Text("\0B", 2), Text("\0B", 2)));
  EXPECT_FALSE(textEquals(Text("\0B", 2), "B"));
}

}  // namespace
}  // namespace trelkova
