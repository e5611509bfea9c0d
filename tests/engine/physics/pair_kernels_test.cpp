/*
 * Checks three kernels that work on arrays of index pairs or runs of points: one gives weights and
 * directions, one collects the points in reach, one turns pressures into half pushes. Each test
 * computes the expected values again in plain scalar code and compares them entry by entry. The
 * first two also vary the length of the run and look for entries taken or written beyond its end.
 * The inputs are fixed, and extra checks confirm that they reach the cases of interest, such as
 * clamping.
 */
#include "engine/physics/detail/pair_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

namespace {
using engine::detail::PairIndices;

// Points in a loose cluster, two of them on the same spot, and pairs between all of them: enough pairs
// that every count from 0 to 11 runs the four-at-a-time path and the one-by-one rest in turn.
struct PairCloud {
  std::vector<glm::vec2> points;
  std::vector<float> turns;
  std::vector<std::uint32_t> first;
  std::vector<std::uint32_t> second;

  PairCloud() {
    for (int i = 0; i < 9; ++i) {
      const float angle = static_cast<float>(i) * 2.3f;
      points.emplace_back(std::cos(angle) * 0.1f * static_cast<float>(i),
                          std::sin(angle) * 0.07f * static_cast<float>(i));
      // Points 0, 3 and 6 get +1 and the rest -1, so pairs with equal and with opposite signs both
      // occur.
      turns.push_back(i % 3 == 0 ? 1.0f : -1.0f);
    }
    // The pair of points 4 and 5 has no length, hence no direction of its own; it makes the kernel
    // use its fallback.
    points[5] = points[4];
    // Nine points give 36 pairs, each with the lower index first. That splits evenly into groups
    // of four, so it takes the shorter runs further down to reach the one-by-one rest.
    for (std::uint32_t a = 0; a < points.size(); ++a)
      for (std::uint32_t b = a + 1; b < points.size(); ++b) {
        first.push_back(a);
        second.push_back(b);
      }
  }
  // The result only points into the two vectors, so the cloud must outlive it, and from + count
  // may not exceed the number of pairs.
  [[nodiscard]] PairIndices Pairs(std::size_t from, std::size_t count) const {
    return {first.data() + from, second.data() + from, count};
  }
};

TEST(PairKernels, WeightsAndDirectionsFollowTheLineBetweenThePairTurnedByTheirTurns) {
  const PairCloud cloud;
  constexpr float kReach = 0.6f;
  const std::size_t total = cloud.first.size();
  std::vector<float> weights(total);
  std::vector<glm::vec2> directions(total);
  engine::detail::WeighPairGeometry(cloud.Pairs(0, total), cloud.points.data(), cloud.turns.data(),
                                    1.0f / kReach, weights.data(), directions.data());
  int outOfReach = 0;
  for (std::size_t k = 0; k < total; ++k) {
    const glm::vec2 d = cloud.points[cloud.second[k]] - cloud.points[cloud.first[k]];
    const float distance = glm::length(d);
    EXPECT_NEAR(weights[k], std::max(0.0f, 1.0f - distance / kReach), 1e-6f) << k;
    outOfReach += weights[k] == 0.0f ? 1 : 0;
    EXPECT_NEAR(glm::length(directions[k]), 1.0f, 1e-5f) << k;
    // Two points on the same spot count as lying along the x axis, which avoids a division by
    // zero.
    const glm::vec2 along = distance > 1e-6f ? d / distance : glm::vec2(1.0f, 0.0f);
    // The cross product of two unit vectors is the sine of the angle from the first to the second.
    // Pair 0 and 3 has a turn product of +1 and must give a negative sine; pair 0 and 1 has -1 and
    // a positive one.
    const float sine = along.x * directions[k].y - along.y * directions[k].x;
    const float turn = cloud.turns[cloud.first[k]] * cloud.turns[cloud.second[k]];
    EXPECT_NEAR(sine, -engine::detail::kPairTurnSine * turn, 1e-5f)
        << "pair " << k << " turned the wrong way";
  }
  EXPECT_GT(outOfReach, 0) << "the cloud should hold pairs out of reach";
  // Any pair gives the same bits whether it falls in a group of four or in the rest.
  for (std::size_t count = 0; count < 12; ++count) {
    // One entry more than the run needs is filled with -1, a value no weight can take because
    // weights are clamped at zero. If it changes, the kernel wrote too far.
    std::vector<float> shortWeights(count + 1, -1.0f);
    std::vector<glm::vec2> shortDirections(count + 1, glm::vec2(-1.0f));
    // Starting at pair 3 puts the pairs into other groups than in the full run, so a result that
    // depended on its place in a group would show up.
    engine::detail::WeighPairGeometry(cloud.Pairs(3, count), cloud.points.data(), cloud.turns.data(),
                                      1.0f / kReach, shortWeights.data(), shortDirections.data());
    for (std::size_t k = 0; k < count; ++k) {
      EXPECT_EQ(shortWeights[k], weights[3 + k]) << count << " pairs, pair " << k;
      EXPECT_EQ(shortDirections[k], directions[3 + k]) << count << " pairs, pair " << k;
    }
    EXPECT_EQ(shortWeights[count], -1.0f) << "wrote past " << count << " pairs";
  }
}

TEST(PairKernels, CandidatesInReachAreAppendedInOrderForEveryRunLength) {
  const PairCloud cloud;
  const glm::vec2 centre = cloud.points[2];
  constexpr float kReachSquared = 0.25f * 0.25f;
  using engine::detail::kRunOverhang;
  // Past the cloud, points in reach: a run must not take what lies beyond its end.
  std::vector<glm::vec2> points = cloud.points;
  // These copies of the centre have distance zero, so a run up to the last cloud point that looked
  // too far would append them.
  points.insert(points.end(), kRunOverhang, centre);
  for (std::uint32_t from = 0; from < 3; ++from) {
    // Starting at to = from includes the empty run, which must return 1 and leave the earlier find
    // alone.
    for (auto to = from; to <= cloud.points.size(); ++to) {
      std::vector<std::uint32_t> expected{77};
      for (std::uint32_t at = from; at < to; ++at) {
        const glm::vec2 d = cloud.points[at] - centre;
        if (glm::dot(d, d) < kReachSquared) expected.push_back(at);
      }
      // One entry for the earlier find, one for each candidate, and kRunOverhang entries of spare
      // room behind the largest possible result.
      const std::size_t room = 1 + to - from + kRunOverhang;
      std::vector<std::uint32_t> out(room, 0);
      std::vector<std::uint32_t> owners(room, 0);
      out[0] = 77;  // an earlier find is kept
      owners[0] = 5;
      // The last argument is the number of entries already filled, and the returned count includes
      // them; 9 is the owner written beside each new find.
      const std::uint32_t found = engine::detail::AppendInReach(points.data(), centre, kReachSquared, from,
                                                                to, 9, owners.data(), out.data(), 1);
      out.resize(found);
      owners.resize(found);
      EXPECT_EQ(out, expected) << "run " << from << " to " << to;
      std::vector<std::uint32_t> expectedOwners(found, 9);
      if (found > 0) expectedOwners[0] = 5;
      EXPECT_EQ(owners, expectedOwners) << "run " << from << " to " << to;
    }
  }
}

TEST(PairKernels, HalfPushesHonourTheNearRangeTheFloorAndTheCap) {
  const std::vector<glm::vec2> pressures{
      {0.4f, 0.2f}, {-0.9f, 0.05f}, {3.0f, 1.0f}, {0.1f, 0.3f}, {0.0f, 0.0f}};
  // Pairs whose weights lie on both sides of the rest weight, one pulled below the floor, one capped.
  const std::vector<std::uint32_t> first{0, 0, 1, 2, 3, 0, 4};
  const std::vector<std::uint32_t> second{1, 3, 4, 3, 4, 2, 1};
  const std::vector<float> weights{0.3f, 0.6f, 0.7f, 0.9f, 0.2f, 0.55f, 0.0f};
  std::vector<glm::vec2> directions;
  for (std::size_t k = 0; k < first.size(); ++k) {
    const float angle = static_cast<float>(k);
    directions.emplace_back(std::cos(angle), std::sin(angle));
  }
  const engine::detail::PushLimits limits{-0.2f, 0.5f, 0.8f};
  std::vector<glm::vec2> halves(first.size());
  engine::detail::HalfPushOfPairs({first.data(), second.data(), first.size()}, pressures.data(),
                                  weights.data(), directions.data(), limits, halves.data());
  bool sawCap = false;
  bool sawFloor = false;
  for (std::size_t k = 0; k < first.size(); ++k) {
    const glm::vec2 sum = pressures[first[k]] + pressures[second[k]];
    const float w = weights[k];
    sawFloor = sawFloor || sum.x < limits.attraction;
    const float pressure = std::max(limits.attraction, sum.x);
    // The near part counts only above the rest weight. Pair 0 and 3 sums to (0.5, 0.5) at weight
    // 0.6: 0.3 + 0.18 = 0.48, so each half is 0.24 long.
    const float nearPressure = w > limits.restWeight ? sum.y : 0.0f;
    const float push = pressure * w + nearPressure * w * w;
    sawCap = sawCap || push > limits.maxPush;
    // The cap limits the push from above only. Pair 2 and 3 comes to about 3.84 and is cut to 0.8,
    // while pair 0 and 1 keeps its negative push of -0.2 * 0.3 = -0.06, which points against the
    // direction.
    const glm::vec2 expected = directions[k] * (0.5f * std::min(push, limits.maxPush));
    EXPECT_NEAR(halves[k].x, expected.x, 1e-6f) << k;
    EXPECT_NEAR(halves[k].y, expected.y, 1e-6f) << k;
  }
  EXPECT_TRUE(sawCap && sawFloor) << "the cases should reach the cap and the floor";
}

}  // namespace
