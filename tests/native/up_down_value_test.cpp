/*
 * Exercises a bounded number that keeps what was set apart from what it reports. Setting a
 * position clamps it before it is stored, while a later change of the range leaves the stored
 * number alone and clamps only what is read.
 */
#include "core/up_down_value.h"

#include <gtest/gtest.h>

namespace tarvello {
namespace {

struct SetCase {
  int minimum, maximum, set, expected;
};

class UpDownValueSet : public ::testing::TestWithParam<SetCase> {};

// A minimum above the maximum is a valid range: with 100 and 0, setting 101 gives 100 and -1 gives
// 0. std::clamp needs its bounds in ascending order, so such a pair cannot go to it as it stands.
TEST_P(UpDownValueSet, ClampsToTheRangeOfTheMoment) {
  const SetCase &c = GetParam();
  UpDownValue value(c.minimum, c.maximum, c.minimum);
  value.SetPosition(c.set);
  EXPECT_EQ(value.Position(), c.expected);
  EXPECT_EQ(value.StoredPosition(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Ranges, UpDownValueSet,
                         ::testing::Values(SetCase{0, 60, 10, 10}, SetCase{0, 60, 0, 0},
                                           SetCase{0, 60, 60, 60}, SetCase{0, 60, -1, 0},
                                           SetCase{0, 60, 61, 60}, SetCase{0, 60, 32767, 60},
                                           SetCase{30, 59, 12, 30}, SetCase{0, 0, 5, 0}, SetCase{0, 0, -5, 0},
                                           // Backwards: 100 down to 0.
                                           SetCase{100, 0, 50, 50}, SetCase{100, 0, 101, 100},
                                           SetCase{100, 0, -1, 0}));

TEST(UpDownValue, ARangeChangeKeepsThePositionButReadingClampsIt) {
  UpDownValue seconds(0, 59, 10);
  seconds.SetMin(30);
  EXPECT_EQ(seconds.StoredPosition(), 10);
  EXPECT_EQ(seconds.Position(), 30);
  // With the range open again the 10 comes back; had SetMin(30) overwritten it, this would read
  // 30.
  seconds.SetMin(0);
  EXPECT_EQ(seconds.Position(), 10);
  seconds.SetMax(0);
  EXPECT_EQ(seconds.Position(), 0);
  EXPECT_EQ(seconds.StoredPosition(), 10);
}

} // namespace
} // namespace tarvello
