#include "engine/core/random.h"

namespace engine {
namespace {

constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;

}  // namespace

Random::Random(std::uint64_t seed, std::uint64_t stream) noexcept : increment((stream << 1U) | 1U) {
  Reseed(seed);
}

void Random::Reseed(std::uint64_t seed) noexcept {
  // Two steps around the seed so neighbouring seeds do not start from neighbouring states.
  state = 0;
  (void)NextU32();
  state += seed;
  (void)NextU32();
}

std::uint32_t Random::NextU32() noexcept {
  const std::uint64_t previous = state;
  state = previous * kMultiplier + increment;
  const auto shifted = static_cast<std::uint32_t>(((previous >> 18U) ^ previous) >> 27U);
  const auto rotation = static_cast<std::uint32_t>(previous >> 59U);
  return (shifted >> rotation) | (shifted << ((0U - rotation) & 31U));
}

float Random::Value01() noexcept {
  constexpr float kStep = 1.0f / 16777216.0f;  // 2^-24
  return static_cast<float>(NextU32() >> 8U) * kStep;
}

int Random::Range(int minInclusive, int maxExclusive) noexcept {
  if (maxExclusive <= minInclusive) return minInclusive;
  const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Drawing again below this threshold leaves every remainder equally likely.
  const std::uint32_t threshold = (0U - span) % span;
  std::uint32_t draw = NextU32();
  while (draw < threshold) draw = NextU32();
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) + draw % span);
}

float Random::Range(float min, float max) noexcept {
  return min + (max - min) * Value01();
}

glm::vec2 Random::InsideUnitCircle() noexcept {
  // Rejection instead of angle and radius: no sine or cosine, whose last bits differ between libraries.
  while (true) {
    const glm::vec2 point{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (point.x * point.x + point.y * point.y < 1.0f) return point;
  }
}

int Random::Sign() noexcept {
  return (NextU32() >> 31U) != 0U ? 1 : -1;
}

}  // namespace engine
