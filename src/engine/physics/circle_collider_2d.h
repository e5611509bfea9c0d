#pragma once

#include "engine/physics/collider_2d.h"

namespace engine {

/// A circle of `radius` around the offset, scaled by the larger of the object's lossy x and y scale.
class CircleCollider2D final : public Collider2D {
 public:
  [[nodiscard]] float radius() const noexcept { return localRadius; }
  void SetRadius(float value);
  /// Radius in world units: radius x the larger absolute lossy scale of x and y.
  [[nodiscard]] float WorldRadius() const noexcept;
  /// World position of the circle's centre.
  [[nodiscard]] glm::vec2 WorldCenter() const noexcept;

  [[nodiscard]] ColliderBounds bounds() const override;

 protected:
  void EmitShapes(const detail::Placement& placement, detail::ShapeSink& sink) const override;

 private:
  float localRadius = 0.5f;
};

}  // namespace engine
