/*
 * Gives Box2D a polygon of arbitrary outline by cutting it into convex pieces. SetPoints stores
 * the path and recomputes the pieces, which EmitShapes later places and passes on one by one. The
 * pieces are indices into the path, so the two must change together.
 */
#include "engine/physics/polygon_collider_2d.h"

#include <array>

#include "engine/core/log.h"
#include "engine/physics/detail/physics_state.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine {

// The path has to be declared before the pieces, since members initialise in declaration order.
PolygonCollider2D::PolygonCollider2D()
    : path{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}},
      convexPieces(DecomposePolygon(path)) {}

void PolygonCollider2D::SetPoints(std::vector<glm::vec2> value) {
  path = std::move(value);
  convexPieces = DecomposePolygon(path, b2_maxPolygonVertices);
  if (convexPieces.empty()) {
    log::Warn(detail::kPhysicsLog,
              "polygon of {} points on '{}' is not a simple polygon with area; it has no shape", path.size(),
              gameObject().Name());
  }
  ShapeChanged();
}

// Bounds follow the path even when it gave no pieces. The second value is a half size: corners
// from (0, 0) to (2, 1) give centre (1, 0.5) and (1, 0.5).
ColliderBounds PolygonCollider2D::bounds() const {
  if (path.empty()) return {transform().position(), glm::vec3(0.0f)};
  const glm::mat4 toWorld = transform().LocalToWorldMatrix();
  glm::vec2 low(0.0f);
  glm::vec2 high(0.0f);
  for (std::size_t i = 0; i < path.size(); ++i) {
    const glm::vec2 world = glm::vec2(toWorld * glm::vec4(path[i] + offset(), 0.0f, 1.0f));
    low = i == 0 ? world : glm::min(low, world);
    high = i == 0 ? world : glm::max(high, world);
  }
  return {glm::vec3((low + high) * 0.5f, transform().position().z), glm::vec3((high - low) * 0.5f, 0.0f)};
}

void PolygonCollider2D::EmitShapes(const detail::Placement& placement, detail::ShapeSink& sink) const {
  std::array<glm::vec2, b2_maxPolygonVertices> corners{};
  for (const ConvexPiece& piece : convexPieces) {
    for (std::size_t i = 0; i < piece.size(); ++i) {
      corners[i] = placement.Apply(path[static_cast<std::size_t>(piece[i])] + offset());
    }
    // The array is reused, so the span stops at this piece's corners and hides leftovers of a
    // longer one.
    sink.AddConvex(std::span<const glm::vec2>(corners.data(), piece.size()));
  }
}

}  // namespace engine
