/*
 * Draws from generators with fixed seeds, so each run sees the same numbers and the statistical
 * limits cannot fail by chance from one run to the next. Some tests pin exact values, which any
 * change to the algorithm breaks; others check the bounds of ranges, and the rest check that the
 * results are evenly spread.
 */
#include "engine/core/random.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

// Gives each of 10 buckets 10000 expected hits and each of 16 buckets 6250.
constexpr int kDraws = 100000;

// Pearson's statistic of observed bucket counts against an even spread.
double ChiSquare(const std::vector<int>& counts, int draws) {
  const double expected = static_cast<double>(draws) / static_cast<double>(counts.size());
  double sum = 0.0;
  // A bucket holding 10100 where 10000 are expected adds 100 * 100 / 10000 = 1 to the sum.
  for (const int count : counts) sum += (count - expected) * (count - expected) / expected;
  return sum;
}

TEST(RandomDeterminism, MatchesThePublishedReferenceSequence) {
  Random random(42, 54);
  for (const std::uint32_t expected :
       {0xa15c02b7U, 0x7b47f409U, 0xba1d3330U, 0x83d2f293U, 0xbfa4784bU, 0xcbed606eU}) {
    EXPECT_EQ(random.NextU32(), expected);
  }
}

TEST(RandomDeterminism, GoldenDrawsOnTheDefaultStream) {
  Random raw(20240601);
  for (const std::uint32_t expected : {0x8f453af5U, 0x00a369a3U, 0xef76aa8aU, 0x70b1c250U}) {
    EXPECT_EQ(raw.NextU32(), expected);
  }

  // All the calls below share one state, so their order is part of the expected values. Adding or
  // moving a call, or a method using a different number of draws, changes the results after it.
  // The floats are compared exactly on purpose.
  Random mixed(7);
  EXPECT_EQ(mixed.Value01(), 0.311901033f);
  EXPECT_EQ(mixed.Value01(), 0.259291708f);
  EXPECT_EQ(mixed.Value01(), 0.461592853f);
  EXPECT_EQ(mixed.Range(-10, 10), -5);
  EXPECT_EQ(mixed.Range(-10, 10), 5);
  EXPECT_EQ(mixed.Range(-10, 10), -8);
  EXPECT_EQ(mixed.Range(-10, 10), -3);
  EXPECT_EQ(mixed.Sign(), -1);
  const glm::vec2 point = mixed.InsideUnitCircle();
  EXPECT_EQ(point.x, -0.852655292f);
  EXPECT_EQ(point.y, -0.00862455368f);
}

TEST(RandomDeterminism, SeedAloneDecidesTheSequence) {
  Random first(99);
  Random second(99);
  Random otherSeed(100);
  // The same seed on another stream, which has to give different numbers.
  Random otherStream(99, 1);
  int sameAsOtherSeed = 0;
  int sameAsOtherStream = 0;
  std::vector<std::uint32_t> opening;
  for (int draw = 0; draw < 1000; ++draw) {
    const std::uint32_t value = first.NextU32();
    opening.push_back(value);
    ASSERT_EQ(second.NextU32(), value);
    sameAsOtherSeed += otherSeed.NextU32() == value ? 1 : 0;
    sameAsOtherStream += otherStream.NextU32() == value ? 1 : 0;
  }
  // Unrelated 32-bit sequences can agree now and then, but even one match in 1000 draws is very
  // unlikely, so three or more would mean related sequences.
  EXPECT_LT(sameAsOtherSeed, 3);
  EXPECT_LT(sameAsOtherStream, 3);

  // The copy takes over the position after 1000 draws, not the start, and then advances
  // separately.
  Random copy = first;
  EXPECT_EQ(copy.NextU32(), first.NextU32());

  // Reseeding with the seed alone has to bring back the opening of the default stream, however
  // much was drawn before.
  first.Reseed(99);
  for (const std::uint32_t value : opening) ASSERT_EQ(first.NextU32(), value);
}

TEST(RandomRange, IntegersStayInsideAndReachBothEnds) {
  struct Case {
    int minInclusive;
    int maxExclusive;
  };
  // {3, 4} can only give 3. The last range is 4294967295 wide, more than an int holds, so it
  // checks that the width is computed without overflow.
  const Case cases[] = {{0, 10},  {-5, 5},
                        {3, 4},   {1000000, 1000003},
                        {-7, -2}, {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}};
  Random random(5);
  for (const Case& range : cases) {
    SCOPED_TRACE(testing::Message() << "[" << range.minInclusive << ", " << range.maxExclusive << ")");
    // Both start at the opposite extreme, so the first draw replaces them.
    int lowest = std::numeric_limits<int>::max();
    int highest = std::numeric_limits<int>::min();
    for (int draw = 0; draw < kDraws; ++draw) {
      const int value = random.Range(range.minInclusive, range.maxExclusive);
      ASSERT_GE(value, range.minInclusive);
      ASSERT_LT(value, range.maxExclusive);
      lowest = std::min(lowest, value);
      highest = std::max(highest, value);
    }
    // The subtraction is done in 64 bits because the full int range would overflow. Reaching both
    // ends is asked only of narrow ranges; 100000 draws would hardly ever hit the ends of the
    // widest.
    if (static_cast<std::int64_t>(range.maxExclusive) - range.minInclusive <= 100) {
      EXPECT_EQ(lowest, range.minInclusive);
      EXPECT_EQ(highest, range.maxExclusive - 1);
    }
  }
}

TEST(RandomRange, EmptyOrReversedIntegerRangeGivesTheMinimum) {
  Random random(5);
  EXPECT_EQ(random.Range(5, 5), 5);
  // A reversed range gives the first argument, not the smaller of the two.
  EXPECT_EQ(random.Range(5, 2), 5);
  EXPECT_EQ(random.Range(-1, -3), -1);
}

TEST(RandomRange, FloatsStayBetweenTheBounds) {
  struct Case {
    float from;
    float to;
  };
  // Unlike the integer version, reversed float bounds such as {2, -3} are treated as a real range.
  // {3, 3} has to give exactly 3.
  const Case cases[] = {{0.0f, 1.0f}, {-2.5f, 2.5f}, {10.0f, 10.5f}, {3.0f, 3.0f}, {2.0f, -3.0f}};
  Random random(6);
  for (const Case& range : cases) {
    SCOPED_TRACE(testing::Message() << range.from << " to " << range.to);
    const float low = std::min(range.from, range.to);
    const float high = std::max(range.from, range.to);
    double sum = 0.0;
    for (int draw = 0; draw < kDraws; ++draw) {
      const float value = random.Range(range.from, range.to);
      ASSERT_GE(value, low);
      // The upper bound itself is accepted here, unlike with integers.
      ASSERT_LE(value, high);
      sum += static_cast<double>(value);
    }
    // The mean may be off by 1% of the width, 0.05 for -2.5 to 2.5. That is about eleven standard
    // errors at this number of draws. The added 1e-9 keeps a tolerance for the range of zero
    // width.
    EXPECT_NEAR(sum / kDraws, (static_cast<double>(low) + static_cast<double>(high)) / 2.0,
                0.01 * (static_cast<double>(high) - static_cast<double>(low)) + 1e-9);
  }
}

TEST(RandomUniformity, IntegerBucketsAreEvenlyFilled) {
  Random random(11);
  std::vector<int> counts(10, 0);
  for (int draw = 0; draw < kDraws; ++draw) ++counts[static_cast<std::size_t>(random.Range(0, 10))];
  EXPECT_LT(ChiSquare(counts, kDraws), 27.88);  // 9 degrees of freedom, p = 0.001
}

TEST(RandomUniformity, UnitValuesAreEvenlySpreadBelowOne) {
  Random random(12);
  std::vector<int> counts(16, 0);
  for (int draw = 0; draw < kDraws; ++draw) {
    const float value = random.Value01();
    ASSERT_GE(value, 0.0f);
    ASSERT_LT(value, 1.0f);
    // The check for values below 1 keeps the index at 15 or less. Multiplying by 16 is exact in a
    // float, so a value just under 1 cannot round up to 16.
    ++counts[static_cast<std::size_t>(value * 16.0f)];
  }
  EXPECT_LT(ChiSquare(counts, kDraws), 37.70);  // 15 degrees of freedom, p = 0.001
}

TEST(RandomUniformity, PointsFillTheUnitDiscEvenly) {
  Random random(13);
  std::array<int, 4> quadrants{};
  double radiusSquaredSum = 0.0;
  for (int draw = 0; draw < kDraws; ++draw) {
    const glm::vec2 point = random.InsideUnitCircle();
    const float radiusSquared = point.x * point.x + point.y * point.y;
    ASSERT_LT(radiusSquared, 1.0f);
    radiusSquaredSum += static_cast<double>(radiusSquared);
    // The sign of x gives 1 and that of y gives 2, so (-0.5, 0.5) lands in quadrant 2.
    ++quadrants[(point.x >= 0.0f ? 1U : 0U) + (point.y >= 0.0f ? 2U : 0U)];
  }
  // Even over the area means the squared radius averages one half, not the radius.
  EXPECT_NEAR(radiusSquaredSum / kDraws, 0.5, 0.01);
  // 25000 expected with 1000 allowed either way, about seven standard deviations.
  for (const int count : quadrants) EXPECT_NEAR(count, kDraws / 4, kDraws / 100);
}

TEST(RandomUniformity, SignIsPlusOrMinusOneEvenly) {
  Random random(14);
  int positives = 0;
  for (int draw = 0; draw < kDraws; ++draw) {
    const int sign = random.Sign();
    ASSERT_TRUE(sign == 1 || sign == -1) << sign;
    positives += sign == 1 ? 1 : 0;
  }
  // 50000 expected with 1000 allowed either way, about six standard deviations.
  EXPECT_NEAR(positives, kDraws / 2, kDraws / 100);
}

}  // namespace
}  // namespace engine
