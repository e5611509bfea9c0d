/*
 * Turns fluid particle pairs into numbers a relaxation pass can apply: first a weight and a
 * direction per pair from positions, then half a push per pair from pressures. The second function
 * reads the weights and directions the first wrote, so both calls need the same pairs in the same
 * order. Each runs a four-wide SSE2 loop where available, and a scalar loop finishes from the same
 * index. The two loops spell out the same arithmetic separately, so a change to one formula has to
 * be made in both.
 */
#include "engine/physics/detail/pair_kernels.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::detail {
namespace {

// One pair, as the vector path computes it lane by lane: square root and division are exact in both,
// so a pair gives the same bits whichever path takes it.
inline void WeighOne(glm::vec2 d, float turn, float inverseReach, float& weight, glm::vec2& direction) {
  const float distance = std::sqrt(d.x * d.x + d.y * d.y);
  const bool apart = distance > kTinyPairDistance;
  // The floor on the divisor keeps two particles on one spot from dividing by zero; the line below
  // then replaces their direction with +x.
  const float inverse = 1.0f / std::max(distance, kTinyPairDistance);
  const glm::vec2 along(apart ? d.x * inverse : 1.0f, apart ? d.y * inverse : 0.0f);
  // With turn +1, a pair straight up, (0, 1), becomes (0.05, 0.99875); with -1 it leans the other
  // way, to (-0.05, 0.99875).
  const float sine = -kPairTurnSine * turn;
  // At inverseReach 2.5 a distance of 0.3 weighs 0.25; beyond 0.4 the clamp gives 0 instead of a
  // negative weight.
  weight = std::max(0.0f, 1.0f - distance * inverseReach);
  direction = {along.x * kPairTurnCosine - along.y * sine, along.x * sine + along.y * kPairTurnCosine};
}

#if defined(__SSE2__)
// Two positions from `points` side by side: x0 y0 x1 y1.
inline __m128 LoadTwo(const glm::vec2* points, std::uint32_t i0, std::uint32_t i1) {
  // Each vec2 is moved as one 8-byte double purely to copy its bits, which relies on vec2 being
  // two packed floats.
  const auto* base = reinterpret_cast<const double*>(points);
  return _mm_castpd_ps(_mm_loadh_pd(_mm_load_sd(base + i0), base + i1));
}

// x and y of four pairs' differences second - first.
inline void Differences(const glm::vec2* points, const std::uint32_t* first, const std::uint32_t* second,
                        __m128& dx, __m128& dy) {
  const __m128 low = _mm_sub_ps(LoadTwo(points, second[0], second[1]), LoadTwo(points, first[0], first[1]));
  const __m128 high = _mm_sub_ps(LoadTwo(points, second[2], second[3]), LoadTwo(points, first[2], first[3]));
  // Lanes 0 and 2 of each half are the x differences, lanes 1 and 3 the y differences, so pair
  // order is kept.
  dx = _mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0));
  dy = _mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1));
}

inline __m128 Gather(const float* values, const std::uint32_t* at) {
  return _mm_setr_ps(values[at[0]], values[at[1]], values[at[2]], values[at[3]]);
}

// Interleaves back to x0 y0 x1 y1, then x2 y2 x3 y3, filling exactly four vec2 without needing
// alignment.
inline void StoreFour(glm::vec2* out, __m128 x, __m128 y) {
  float* target = &out->x;
  _mm_storeu_ps(target, _mm_unpacklo_ps(x, y));
  _mm_storeu_ps(target + 4, _mm_unpackhi_ps(x, y));
}

// Expects each mask lane to be all ones or all zeros, as the comparisons produce.
inline __m128 Select(__m128 mask, __m128 yes, __m128 no) {
  return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
}
#endif

}  // namespace

void WeighPairGeometry(const PairIndices& pairs, const glm::vec2* positions, const float* turns,
                       float inverseReach, float* weights, glm::vec2* directions) {
  std::size_t k = 0;
#if defined(__SSE2__)
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 zero = _mm_setzero_ps();
  const __m128 tiny = _mm_set1_ps(kTinyPairDistance);
  const __m128 perReach = _mm_set1_ps(inverseReach);
  const __m128 cosine = _mm_set1_ps(kPairTurnCosine);
  const __m128 minusSine = _mm_set1_ps(-kPairTurnSine);
  // Written as k + 4 <= count because count - 4 would wrap around for fewer than four pairs.
  for (; k + 4 <= pairs.count; k += 4) {
    const std::uint32_t* first = pairs.first + k;
    const std::uint32_t* second = pairs.second + k;
    __m128 dx;
    __m128 dy;
    Differences(positions, first, second, dx, dy);
    const __m128 distance = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)));
    const __m128 apart = _mm_cmpgt_ps(distance, tiny);
    const __m128 inverse = _mm_div_ps(one, _mm_max_ps(distance, tiny));
    const __m128 alongX = Select(apart, _mm_mul_ps(dx, inverse), one);
    // Masking alone suffices here, since the fallback direction's y is 0.
    const __m128 alongY = _mm_and_ps(apart, _mm_mul_ps(dy, inverse));
    const __m128 sine = _mm_mul_ps(minusSine, _mm_mul_ps(Gather(turns, first), Gather(turns, second)));
    _mm_storeu_ps(weights + k, _mm_max_ps(zero, _mm_sub_ps(one, _mm_mul_ps(distance, perReach))));
    StoreFour(directions + k, _mm_sub_ps(_mm_mul_ps(alongX, cosine), _mm_mul_ps(alongY, sine)),
              _mm_add_ps(_mm_mul_ps(alongX, sine), _mm_mul_ps(alongY, cosine)));
  }
#endif
  // Takes the last one to three pairs, or all of them without SSE2: of 10 pairs, the vector loop
  // does 0 to 7 and this does 8 and 9.
  for (; k < pairs.count; ++k) {
    const std::uint32_t a = pairs.first[k];
    const std::uint32_t b = pairs.second[k];
    WeighOne(positions[b] - positions[a], turns[a] * turns[b], inverseReach, weights[k], directions[k]);
  }
}

void HalfPushOfPairs(const PairIndices& pairs, const glm::vec2* pressures, const float* weights,
                     const glm::vec2* directions, const PushLimits& limits, glm::vec2* halfPushes) {
  std::size_t k = 0;
#if defined(__SSE2__)
  const __m128 half = _mm_set1_ps(0.5f);
  const __m128 attraction = _mm_set1_ps(limits.attraction);
  const __m128 restWeight = _mm_set1_ps(limits.restWeight);
  const __m128 maxPush = _mm_set1_ps(limits.maxPush);
  for (; k + 4 <= pairs.count; k += 4) {
    // Pressure and near pressure of both particles, summed: the same loads as positions.
    __m128 sumX;
    __m128 sumY;
    const std::uint32_t* first = pairs.first + k;
    const std::uint32_t* second = pairs.second + k;
    {
      const __m128 low =
          _mm_add_ps(LoadTwo(pressures, second[0], second[1]), LoadTwo(pressures, first[0], first[1]));
      const __m128 high =
          _mm_add_ps(LoadTwo(pressures, second[2], second[3]), LoadTwo(pressures, first[2], first[3]));
      sumX = _mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0));
      sumY = _mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1));
    }
    const __m128 w = _mm_loadu_ps(weights + k);
    // Acts as a lower bound: a negative attraction lets a pair pull by that much, while 0 allows
    // no pull.
    const __m128 pressure = _mm_max_ps(attraction, sumX);
    // The comparison is strict, so a weight exactly at restWeight gets no near pressure.
    const __m128 nearPressure = _mm_and_ps(_mm_cmpgt_ps(w, restWeight), sumY);
    // With sums (0.004, 0.008), weight 0.75, restWeight 0.5 and attraction 0, the push is 0.003 +
    // 0.0045 = 0.0075, halved to 0.00375 per particle. The cap limits only the upper side, not a
    // pull.
    const __m128 push =
        _mm_min_ps(_mm_add_ps(_mm_mul_ps(pressure, w), _mm_mul_ps(_mm_mul_ps(nearPressure, w), w)), maxPush);
    const __m128 halfPush = _mm_mul_ps(push, half);
    const float* direction = &directions[k].x;
    const __m128 low = _mm_loadu_ps(direction);
    const __m128 high = _mm_loadu_ps(direction + 4);
    // Directions are stored x y x y: spread each pair's half push over its two lanes.
    _mm_storeu_ps(&halfPushes[k].x, _mm_mul_ps(low, _mm_unpacklo_ps(halfPush, halfPush)));
    _mm_storeu_ps(&halfPushes[k].x + 4, _mm_mul_ps(high, _mm_unpackhi_ps(halfPush, halfPush)));
  }
#endif
  for (; k < pairs.count; ++k) {
    const glm::vec2 sum = pressures[pairs.first[k]] + pressures[pairs.second[k]];
    halfPushes[k] = directions[k] * (0.5f * PairPush(sum, weights[k], limits));
  }
}

}  // namespace engine::detail
