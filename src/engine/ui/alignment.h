#pragma once

#include <cstdint>

#include <glm/glm.hpp>

namespace engine::ui {

/// Where content sits inside a box: three rows (upper, middle, lower) of three columns.
enum class Alignment : std::uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

/// Share of the free space before the content: x 0 left .. 1 right, y 0 top .. 1 bottom.
[[nodiscard]] constexpr glm::vec2 AlignmentFraction(Alignment alignment) noexcept {
  const int index = static_cast<int>(alignment);
  return {static_cast<float>(index % 3) * 0.5f, static_cast<float>(index / 3) * 0.5f};
}

}  // namespace engine::ui
