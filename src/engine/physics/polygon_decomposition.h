#pragma once

#include <glm/glm.hpp>
#include <span>
#include <vector>

namespace engine {

/// One convex piece of a decomposed polygon: indices into the source points, counter-clockwise.
using ConvexPiece = std::vector<int>;

/// Splits a simple polygon (either winding) into convex pieces of at most `maxVertices` corners by ear
/// clipping, then merges neighbouring triangles while the result stays convex. Empty when the points do
/// not form a simple polygon with area.
[[nodiscard]] std::vector<ConvexPiece> DecomposePolygon(std::span<const glm::vec2> points,
                                                        int maxVertices = 8);

/// Twice the signed area of a closed path: positive when counter-clockwise.
[[nodiscard]] float SignedDoubleArea(std::span<const glm::vec2> points) noexcept;

}  // namespace engine
