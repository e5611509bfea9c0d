#pragma once

// The fluid's per-pair arithmetic, pair by pair with nothing carried from one pair to the next, four
// pairs at a time where the processor has vector registers. The sums per particle stay with the solver.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

/// Candidates a run reads and writes past its end: a run goes four at a time to its last candidate.
inline constexpr std::uint32_t kRunOverhang = 3;

/// Appends to out[found ...] the places from .. to - 1 of `points` that lie within sqrt(reachSquared) of
/// `p`, in order, writing `own` at the same places of `owners`, and returns the new count. `points` must
/// be readable for kRunOverhang places past `to`; `out` and `owners` must have room for to - from +
/// kRunOverhang more. Inline: it runs once per particle and row of cells, over a handful of candidates.
inline std::uint32_t AppendInReach(const glm::vec2* points, glm::vec2 p, float reachSquared,
                                   std::uint32_t from, std::uint32_t to, std::uint32_t own,
                                   std::uint32_t* owners, std::uint32_t* out, std::uint32_t found);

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

/// The whole push of one pair of weight `w`, from the sum of its particles' pressures, before it is
/// shared out between them.
inline float PairPush(glm::vec2 pressures, float w, const PushLimits& limits) noexcept {
  const float pressure = std::max(limits.attraction, pressures.x);
  // Neighbours farther apart than they settle do not push: two lone drops never drive each other off.
  const float nearPressure = w > limits.restWeight ? pressures.y : 0.0f;
  // Capped, so a crowd (a stream squeezed at the spout) spreads over several steps instead of exploding.
  return std::min(pressure * w + nearPressure * w * w, limits.maxPush);
}
void HalfPushOfPairs(const PairIndices& pairs, const glm::vec2* pressures, const float* weights,
                     const glm::vec2* directions, const PushLimits& limits, glm::vec2* halfPushes);

// Every candidate is written and the count moves on only past those in reach: a mispredicted branch per
// candidate cost more than the test itself.
inline std::uint32_t AppendInReach(const glm::vec2* points, glm::vec2 p, float reachSquared,
                                   std::uint32_t from, std::uint32_t to, std::uint32_t own,
                                   std::uint32_t* owners, std::uint32_t* out, std::uint32_t found) {
#if defined(__SSE2__)
  const __m128 x = _mm_set1_ps(p.x);
  const __m128 y = _mm_set1_ps(p.y);
  const __m128 reach = _mm_set1_ps(reachSquared);
  const __m128i owner = _mm_set1_epi32(static_cast<int>(own));
  // The last group of four reaches past the run: its extra candidates are masked off, so no run ends in
  // a loop of one to three whose length the processor guesses wrong.
  for (std::uint32_t at = from; at < to; at += 4) {
    const __m128 low = _mm_loadu_ps(&points[at].x);
    const __m128 high = _mm_loadu_ps(&points[at + 2].x);
    const __m128 dx = _mm_sub_ps(_mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)), x);
    const __m128 dy = _mm_sub_ps(_mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1)), y);
    const std::uint32_t inRun = (1u << std::min(to - at, 4u)) - 1u;
    const auto hits = static_cast<std::uint32_t>(_mm_movemask_ps(
                          _mm_cmplt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), reach))) &
                      inRun;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(owners + found), owner);
    out[found] = at;
    found += hits & 1u;
    out[found] = at + 1;
    found += (hits >> 1) & 1u;
    out[found] = at + 2;
    found += (hits >> 2) & 1u;
    out[found] = at + 3;
    found += hits >> 3;
  }
#else
  for (std::uint32_t at = from; at < to; ++at) {
    const glm::vec2 d = points[at] - p;
    owners[found] = own;
    out[found] = at;
    found += static_cast<std::uint32_t>(d.x * d.x + d.y * d.y < reachSquared);
  }
#endif
  return found;
}

}  // namespace engine::detail
