#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

namespace engine {

/// Seeded generator (32-bit permuted congruential) whose sequence is the same on every machine.
class Random {
 public:
  /// Stream used when none is given; streams with the same seed give unrelated sequences.
  static constexpr std::uint64_t kDefaultStream = 0x2545f4914f6cdd1dULL;

  /// Starts the sequence of seed on the given stream.
  explicit Random(std::uint64_t seed, std::uint64_t stream = kDefaultStream) noexcept;

  /// Restarts as if newly built with seed, keeping the stream.
  void Reseed(std::uint64_t seed) noexcept;
  /// Next raw 32-bit output.
  [[nodiscard]] std::uint32_t NextU32() noexcept;
  /// Uniform in [0, 1), in steps of 2^-24 so every value is exact in a float.
  [[nodiscard]] float Value01() noexcept;
  /// Uniform integer in [minInclusive, maxExclusive), without modulo bias; minInclusive if the range is
  /// empty.
  [[nodiscard]] int Range(int minInclusive, int maxExclusive) noexcept;
  /// Uniform float from min towards max; max itself only through rounding.
  [[nodiscard]] float Range(float min, float max) noexcept;
  /// Uniform point strictly inside the unit circle.
  [[nodiscard]] glm::vec2 InsideUnitCircle() noexcept;
  /// -1 or +1 with equal chance.
  [[nodiscard]] int Sign() noexcept;

 private:
  std::uint64_t state = 0;
  std::uint64_t increment = 1;
};

}  // namespace engine
