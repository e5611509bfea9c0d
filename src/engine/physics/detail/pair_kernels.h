#pragma once

// The fluid's per-pair arithmetic, pair by pair with nothing carried from one pair to the next, four
// pairs at a time where the processor has vector registers. The sums per particle stay with the solver.

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>

namespace engine::detail {

/// Pair k joins particles first[k] and second[k] (places in `positions`).
struct PairIndices {
  const std::uint32_t* first = nullptr;
  const std::uint32_t* second = nullptr;
  std::size_t count = 0;
};

/// Turn given to every pair's direction: a column of particles exactly one above the other (a stream
/// from a still spout) would otherwise stand like a tower of coins.
inline constexpr float kPairTurnSine = 0.05f;  // about 3 degrees
inline constexpr float kPairTurnCosine = 0.99875f;
inline constexpr float kTinyPairDistance = 1e-6f;

/// Weight 1 - distance / reach (0 out of reach) and the unit direction from first to second, turned by
/// kPairTurnSine one way or the other as the product of the two particles' `turns` (+1 or -1) says.
/// Two particles on the same spot get the direction +x.
void WeighPairGeometry(const PairIndices& pairs, const glm::vec2* positions, const float* turns,
                       float inverseReach, float* weights, glm::vec2* directions);

/// What one relaxation pass moves the second particle of each pair by (the first moves the other way),
/// half the pair's push, for pairs of particles that can both move. `pressures` holds each particle's
/// pressure and near pressure; near pressure acts only where the weight is above `restWeight`; pressure
/// pulls at most down to `attraction`, and no pair pushes harder than `maxPush`.
struct PushLimits {
  float attraction = 0.0f;
  float restWeight = 0.0f;
  float maxPush = 0.0f;
};
void HalfPushOfPairs(const PairIndices& pairs, const glm::vec2* pressures, const float* weights,
                     const glm::vec2* directions, const PushLimits& limits, glm::vec2* halfPushes);

}  // namespace engine::detail
