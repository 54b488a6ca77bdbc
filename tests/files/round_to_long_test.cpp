#include "files/round_to_long.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <limits>

#include "files/files_test_support.hpp"

namespace trelkova {
namespace {

using testing::raisedError;

TEST(RoundToLongTest, NearestWithTiesToEven) {
  struct RoundCase {
    double value;
    std::int32_t rounded;
  };
  const RoundCase cases[] = {
      {1.0, 1},
      {25.0, 25},
      {0.0, 0},
      {-0.0, 0},
      {0.4, 0},
      {0.5, 0},
      {0.6, 1},
      {1.5, 2},
      {2.5, 2},
      {3.5, 4},
      {-0.5, 0},
      {-1.5, -2},
      {-2.5, -2},
      {-2.6, -3},
      {2.4999999999999996, 2},
      {495.5, 496},
      {496.5, 496},
      {2147483647.0, 2147483647},
      {2147483647.4, 2147483647},
      {2147483646.5, 2147483646},
      {-2147483648.0, std::numeric_limits<std::int32_t>::min()},
      {-2147483648.5, std::numeric_limits<std::int32_t>::min()},
      {-2147483647.5, std::numeric_limits<std::int32_t>::min()},
  };
  for (const RoundCase& c : cases) {
    EXPECT_EQ(roundToLong(c.value), c.rounded) << c.value;
  }
}

TEST(RoundToLongTest, OutsideThirtyTwoBitsIsOverflow) {
  const double cases[] = {
      2147483648.0,
      2147483647.5,  // the even neighbour is 2^31
      -2147483649.0,
      -2147483648.6,
      1e300,
      -1e300,
      std::numeric_limits<double>::infinity(),
      -std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::quiet_NaN(),
  };
  for (const double value : cases) {
    EXPECT_EQ(raisedError([&] { roundToLong(value); }), errOverflow) << value;
  }
}

TEST(RoundToLongTest, TheHostRoundingModeDoesNotMatter) {
  const int mode = std::fegetround();
  std::fesetround(FE_UPWARD);
  const std::int32_t tie = roundToLong(2.5);
  const std::int32_t below = roundToLong(-2.6);
  std::fesetround(mode);
  EXPECT_EQ(tie, 2);
  EXPECT_EQ(below, -3);
}

}  // namespace
}  // namespace trelkova
