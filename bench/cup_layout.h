#pragma once

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <vector>

namespace bench_support {

/// The benchmarks' cup: a floor and two walls around rows of particles, every other row shifted, so the
/// physics, solver and fluid figures all measure the same pile.
struct CupLayout {
  static constexpr float kSpacing = 0.9f;

  struct Wall {
    glm::vec2 center;
    glm::vec2 size;
  };

  explicit CupLayout(int particles)
      : columns(std::max(8, static_cast<int>(std::sqrt(static_cast<float>(particles)) * 0.7f))) {
    const int rows = (particles + columns - 1) / columns;
    innerWidth = static_cast<float>(columns) * kSpacing + kSpacing;
    wallHeight = static_cast<float>(rows) * kSpacing + 4.0f;
    for (int i = 0; i < particles; ++i) {
      const int row = i / columns;
      const float shift = row % 2 == 0 ? 0.0f : kSpacing * 0.5f;
      spots.emplace_back(
          -innerWidth * 0.5f + kSpacing * 0.75f + shift + kSpacing * static_cast<float>(i % columns),
          1.0f + kSpacing * static_cast<float>(row));
    }
  }

  [[nodiscard]] std::vector<Wall> Walls() const {
    return {{{0.0f, -0.5f}, {innerWidth + 2.0f, 1.0f}},
            {{-innerWidth * 0.5f - 0.5f, wallHeight * 0.5f}, {1.0f, wallHeight}},
            {{innerWidth * 0.5f + 0.5f, wallHeight * 0.5f}, {1.0f, wallHeight}}};
  }

  int columns;
  float innerWidth = 0.0f;
  float wallHeight = 0.0f;
  std::vector<glm::vec2> spots;
};

}  // namespace bench_support
