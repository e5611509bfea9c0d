#pragma once

#include <vector>

#include "engine/physics/collider_2d.h"
#include "engine/physics/polygon_decomposition.h"

namespace engine {

/// A closed path of points in the object's local space (around the offset). A concave path is split
/// into convex pieces, one fixture each.
class PolygonCollider2D final : public Collider2D {
 public:
  PolygonCollider2D();

  [[nodiscard]] const std::vector<glm::vec2>& points() const noexcept { return path; }
  /// Replaces the path; a path that is not a simple polygon with area logs one line and gives no shape.
  void SetPoints(std::vector<glm::vec2> value);
  /// Convex pieces of the path, as indices into points().
  [[nodiscard]] const std::vector<ConvexPiece>& pieces() const noexcept { return convexPieces; }

  [[nodiscard]] ColliderBounds bounds() const override;

 protected:
  void EmitShapes(const detail::Placement& placement, detail::ShapeSink& sink) const override;

 private:
  std::vector<glm::vec2> path;
  std::vector<ConvexPiece> convexPieces;
};

}  // namespace engine
