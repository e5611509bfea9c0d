/*
 * Gathers the circles and polygons that one collider becomes, ready to be given to Box2D. Next
 * hands out an entry, the Add calls fill it, and At returns it as a b2Shape. Boxes and convex
 * pieces that are too small return false before an entry is taken, so the count covers usable
 * shapes.
 */
#include <array>
#include <cassert>
#include <cmath>

#include "engine/physics/detail/physics_state.h"
#include "engine/physics/polygon_decomposition.h"

namespace engine::detail {
namespace {

// Box2D merges corners closer than this and cannot build a polygon from fewer than three.
constexpr float kWeldDistance = 0.5f * b2_linearSlop;

}  // namespace

// Entries beyond count are left from an earlier fill and come back with their old contents, so the
// caller must set isCircle and the matching shape.
ShapeSink::Entry& ShapeSink::Next() {
  if (count == entries.size()) entries.emplace_back();
  return entries[count++];
}

void ShapeSink::AddCircle(glm::vec2 center, float radius) {
  Entry& entry = Next();
  entry.isCircle = true;
  entry.circle.m_p = ToB2(center);
  entry.circle.m_radius = std::abs(radius);
}

bool ShapeSink::AddBox(glm::vec2 center, glm::vec2 halfSize) {
  const glm::vec2 half = glm::abs(halfSize);
  if (half.x < kWeldDistance || half.y < kWeldDistance) return false;
  Entry& entry = Next();
  entry.isCircle = false;
  entry.polygon.SetAsBox(half.x, half.y, ToB2(center), 0.0f);
  return true;
}

// Checked here because Box2D, given a degenerate piece, silently substitutes a 2 x 2 box.
bool ShapeSink::AddConvex(std::span<const glm::vec2> points) {
  assert(points.size() <= b2_maxPolygonVertices && "a convex piece holds at most 8 points");
  std::array<glm::vec2, b2_maxPolygonVertices> kept{};
  std::size_t keptCount = 0;
  // A point within the weld distance of a corner already kept is dropped, so the first of a
  // cluster stays.
  for (const glm::vec2 point : points) {
    bool welded = false;
    for (std::size_t i = 0; i < keptCount && !welded; ++i) {
      const glm::vec2 gap = kept[i] - point;
      welded = glm::dot(gap, gap) < kWeldDistance * kWeldDistance;
    }
    if (!welded && keptCount < kept.size()) kept[keptCount++] = point;
  }
  if (keptCount < 3) return false;
  const std::span<const glm::vec2> corners(kept.data(), keptCount);
  // The sign follows the winding, so the absolute value accepts both orders. Points on one line
  // give about zero and are refused.
  if (std::abs(SignedDoubleArea(corners)) <= b2_linearSlop * b2_linearSlop) return false;
  std::array<b2Vec2, b2_maxPolygonVertices> vertices{};
  for (std::size_t i = 0; i < keptCount; ++i) vertices[i] = ToB2(kept[i]);
  Entry& entry = Next();
  entry.isCircle = false;
  entry.polygon.Set(vertices.data(), static_cast<int32>(keptCount));
  return true;
}

const b2Shape& ShapeSink::At(std::size_t index) const noexcept {
  assert(index < count && "shape index out of range");
  const Entry& entry = entries[index];
  if (entry.isCircle) return entry.circle;
  return entry.polygon;
}

}  // namespace engine::detail
