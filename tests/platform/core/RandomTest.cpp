/*
 * Checks that a seeded factory hands out repeatable random generators and that the generators keep
 * their range rules. Draw turns a generator into a list of numbers so that two streams can be
 * compared by value, and the factory tests compare generators created at the same position by
 * factories with equal or different seeds. The generator tests fix their seed, so their coverage
 * and spread checks do not vary from run to run.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <stdexcept>
#include <vector>

#include "platform/core/Current.h"
#include "platform/core/Random.h"
#include "platform/core/RandomFactory.h"

using engine::Random;
using engine::RandomFactory;

namespace {

std::vector<int> Draw(Random random, int count) {
  std::vector<int> values;
  for (int i = 0; i < count; ++i) values.push_back(random.Next(1000));
  return values;
}

}  // namespace

TEST(RandomFactory, ASeedRepeatsEveryGeneratorInCreationOrder) {
  RandomFactory first(12345), second(12345), other(12346);
  // The declarators are initialised left to right, so a1 is the first generator of its factory and
  // a2 the second. The comparisons below pair them by that position.
  Random a1 = first.Create(), a2 = first.Create();
  Random b1 = second.Create(), b2 = second.Create();
  EXPECT_EQ(Draw(a1, 50), Draw(b1, 50));
  EXPECT_EQ(Draw(a2, 50), Draw(b2, 50));
  EXPECT_NE(Draw(a1, 50), Draw(a2, 50));  // each generator has its own stream
  EXPECT_NE(Draw(other.Create(), 50), Draw(RandomFactory(12345).Create(), 50));
  EXPECT_TRUE(first.IsSeeded());
  EXPECT_EQ(first.Seed(), 12345u);

  RandomFactory unseeded;
  EXPECT_FALSE(unseeded.IsSeeded());
  // The drawn seed reproduces the unseeded run.
  RandomFactory replay(unseeded.Seed());
  // Neither factory has created a generator yet, so both calls give the first stream of the same
  // seed.
  EXPECT_EQ(Draw(unseeded.Create(), 20), Draw(replay.Create(), 20));

  engine::ScopedCurrent<RandomFactory> current(7u);
  EXPECT_EQ(Draw(RandomFactory::CreateFromCurrent(), 20), Draw(RandomFactory(7).Create(), 20));
}

TEST(RandomFactory, ParsesSeedTexts) {
  EXPECT_EQ(RandomFactory::ParseSeed("42"), 42u);
  EXPECT_EQ(RandomFactory::ParseSeed("18446744073709551615"), UINT64_MAX);
  // A minus sign is accepted and the value wraps modulo 2^64, so -1 becomes 18446744073709551615.
  EXPECT_EQ(RandomFactory::ParseSeed("-1"), UINT64_MAX);
  // 18446744073709551616 is one above the largest 64-bit value and is refused, not wrapped to 0.
  for (const char* bad : {"", "-", "4x", " 4", "18446744073709551616", "1.5"}) {
    EXPECT_FALSE(RandomFactory::ParseSeed(bad)) << bad;
  }
}

TEST(Random, IntegerCallsStayInRangeAndReachEveryValue) {
  Random random(1);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int n = random.Next(3, 9);
    ASSERT_GE(n, 3);
    ASSERT_LT(n, 9);
    seen.insert(n);
  }
  EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6, 7, 8}));
  for (int i = 0; i < 1000; ++i) {
    int any = random.Next();
    ASSERT_GE(any, 0);
    ASSERT_LT(any, INT_MAX);
    int wide = random.Next(INT_MIN, INT_MAX);  // a span beyond int
    ASSERT_LT(wide, INT_MAX);
    ASSERT_LT(random.Next(5), 5);
  }
  // An empty range returns its lower bound and does not throw: Next(0) gives 0 and Next(4, 4)
  // gives 4.
  EXPECT_EQ(random.Next(0), 0);
  EXPECT_EQ(random.Next(1), 0);
  EXPECT_EQ(random.Next(4, 4), 4);
  EXPECT_EQ(random.Next(-3, -2), -3);
}

TEST(Random, ImpossibleBoundsThrowOutOfRange) {
  Random random(2);
  EXPECT_THROW(random.Next(5, 4), std::out_of_range);
  EXPECT_THROW(random.Next(-1), std::out_of_range);
  EXPECT_THROW(random.Next(INT_MAX, INT_MIN), std::out_of_range);
}

TEST(Random, RangeKeepsItsFirstBoundIncludedAndSecondExcluded) {
  Random random(3);
  EXPECT_EQ(random.Range(7, 7), 7);
  std::set<int> forward, reversed;
  for (int i = 0; i < 1000; ++i) {
    forward.insert(random.Range(1, 5));
    reversed.insert(random.Range(5, 1));
  }
  EXPECT_EQ(forward, (std::set<int>{1, 2, 3, 4}));
  // The excluded bound is the second argument, not the larger one, so Range(5, 1) can return 5 but
  // not 1.
  EXPECT_EQ(reversed, (std::set<int>{2, 3, 4, 5}));

  EXPECT_EQ(random.Range(0.5f, 0.5f), 0.5f);
  // Both start at the far end of the interval, so samples pull them apart and the final checks
  // show that both ends were approached.
  float low = 1, high = 0;
  for (int i = 0; i < 20000; ++i) {
    float f = random.Range(0.0f, 1.0f);
    ASSERT_GE(f, 0.0f);
    ASSERT_LE(f, 1.0f);
    low = std::min(low, f);
    high = std::max(high, f);
    float r = random.Range(2.0f, -2.0f);
    ASSERT_GE(r, -2.0f);
    ASSERT_LE(r, 2.0f);
    double d = random.NextDouble();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
  }
  EXPECT_LT(low, 0.001f);
  EXPECT_GT(high, 0.999f);
}

TEST(Random, SmallRangesAreEvenlySpread) {
  // With a fixed seed this is exact, not flaky: 60000 throws of a die, each face near 10000.
  Random random(2024);
  int counts[6] = {};
  for (int i = 0; i < 60000; ++i) ++counts[random.Next(6)];
  double chiSquare = 0;
  // Each face adds its squared distance from 10000 divided by 10000, so a count of 10100 adds 1.
  for (int c : counts) chiSquare += (c - 10000.0) * (c - 10000.0) / 10000.0;
  EXPECT_LT(chiSquare, 20.5);  // p = 0.001 for five degrees of freedom
}
