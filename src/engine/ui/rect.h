#pragma once

#include <algorithm>

#include <glm/glm.hpp>

namespace engine {

/// An axis-aligned rectangle from its lower-left to its upper-right corner (y up).
struct Rect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};

  [[nodiscard]] glm::vec2 size() const noexcept { return max - min; }
  [[nodiscard]] glm::vec2 center() const noexcept { return (min + max) * 0.5f; }
  [[nodiscard]] float width() const noexcept { return max.x - min.x; }
  [[nodiscard]] float height() const noexcept { return max.y - min.y; }
  /// Edges count as inside.
  [[nodiscard]] bool Contains(glm::vec2 point) const noexcept {
    return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
  }
  [[nodiscard]] bool IsEmpty() const noexcept { return max.x <= min.x || max.y <= min.y; }
  /// The overlap of two rectangles; empty (IsEmpty) when they do not meet.
  [[nodiscard]] Rect Intersect(const Rect& other) const noexcept {
    return {glm::max(min, other.min), glm::min(max, other.max)};
  }
  /// A rectangle that contains everything.
  [[nodiscard]] static Rect Everything() noexcept { return {glm::vec2(-1e30f), glm::vec2(1e30f)}; }

  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
