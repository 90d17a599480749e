/*
 * Pins the random source behind the bars: seeded with zero it must give one fixed sequence, and
 * its results must lie from zero up to but excluding the argument. RandomSeed is shared global
 * state, so the fixture resets it before each test.
 */
#include "core/recorder/random.h"

#include <gtest/gtest.h>

#include <climits>

namespace tarvello {
namespace {

class RandomFromStart : public ::testing::Test {
protected:
  void SetUp() override { RandomSeed = 0; }
};

TEST_F(RandomFromStart, GivesTheSameSequenceEveryRun) {
  // Colours (n = 8) and heights (n = 32) of the first five bars after start.
  struct Draw {
    int n;
    int value;
  };
  const Draw draws[] = {{8, 0},   {32, 1}, {8, 6},  {32, 6}, {8, 2},
                        {32, 21}, {8, 2},  {32, 5}, {8, 2},  {32, 13}};
  for (const auto &d : draws) {
    EXPECT_EQ(RandomBelow(d.n), d.value);
  }
}

TEST_F(RandomFromStart, StaysBelowItsArgument) {
  for (int i = 0; i < 10000; ++i) {
    EXPECT_EQ(RandomBelow(1), 0);
    // With the largest int as argument, an overflow would show as a negative result.
    const int big = RandomBelow(INT_MAX);
    ASSERT_GE(big, 0);
    ASSERT_LT(big, INT_MAX);
    const int small = RandomBelow(3);
    ASSERT_GE(small, 0);
    ASSERT_LT(small, 3);
  }
}

} // namespace
} // namespace tarvello
