#pragma once

#include <array>

#include "engine/physics/collider_2d.h"

namespace engine {

/// An axis-aligned box in the object's local space, `size` wide and high around the offset.
class BoxCollider2D final : public Collider2D {
 public:
  [[nodiscard]] glm::vec2 size() const noexcept { return boxSize; }
  void SetSize(glm::vec2 value);
  /// Corners in world space: (-w/2, +h/2), (+w/2, +h/2), (+w/2, -h/2), (-w/2, -h/2) around the offset.
  [[nodiscard]] std::array<glm::vec2, 4> WorldCorners() const noexcept;

  [[nodiscard]] ColliderBounds bounds() const override;

 protected:
  void EmitShapes(const detail::Placement& placement, detail::ShapeSink& sink) const override;

 private:
  glm::vec2 boxSize{1.0f, 1.0f};
};

}  // namespace engine
