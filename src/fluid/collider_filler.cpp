/*
 * Fills the shape of a 2D collider with drops. Refresh lays a grid over the collider's bounds and
 * sorts the grid points into inside and outside with a polygon test; Fill then sets up the
 * spawner's particles and puts them on the inside points. Update runs both when a different
 * collider is assigned. Fill and Clear use the points stored by the last Refresh, so Refresh has
 * to come first.
 */
#include "fluid/collider_filler.h"

#include <cmath>
#include <numbers>

#include "engine/core/log.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/scene/game_object.h"
#include "fluid/fluid_names.h"
#include "fluid/fluxon_spawner.h"
#include "fluid/metaball_particle_class.h"

namespace dm {
namespace {

[[nodiscard]] glm::vec2 ToWorld(const engine::Transform& placement, glm::vec2 local) {
  return glm::vec2(placement.TransformPoint(glm::vec3(local, 0.0f)));
}

}  // namespace

float ColliderFiller::Radius() const noexcept {
  const Fluxon_Spawner* spawner = fluxon_Spawner.Get();
  // The grid follows the linked spawner's drop size; the own `radius` counts only without a
  // spawner.
  return spawner ? spawner->ColliderSize * spawner->size : radius;
}

void ColliderFiller::Update() {
  // Only a different collider triggers a refill. Moving or reshaping the same one needs an
  // explicit Refresh and Fill.
  if (collider == lastCollider) return;
  lastCollider = collider;
  Refresh();
  Fill();
}

void ColliderFiller::Refresh() {
  const engine::Collider2D* shape = collider.Get();
  // Without a collider the points of the previous one are kept.
  if (!shape) return;
  GetPointsInCollider(shape, Radius(), shape->transform().position().z, pointsInside, pointsOutside, Masked);
  if (Fluxon_Spawner* spawner = fluxon_Spawner.Get()) spawner->DropsUsed = InsidePointsCount();
}

void ColliderFiller::Fill() {
  Fluxon_Spawner* spawner = fluxon_Spawner.Get();
  if (!spawner) {
    engine::log::Error(fluid::kLog, "Fluxon Spawner is NULL!");
    return;
  }
  spawner->SetupParticles(false);
  Place();
}

void ColliderFiller::Clear() {
  Fluxon_Spawner* spawner = fluxon_Spawner.Get();
  if (!spawner) {
    engine::log::Error(fluid::kLog, "Fluxon Spawner is NULL!");
    return;
  }
  Place();
  spawner->Restore();
}

// Needs a spawner; the callers check for it.
void ColliderFiller::Place() {
  const Fluxon_Spawner& spawner = *fluxon_Spawner;
  for (std::size_t i = 0; i < pointsInside.size(); ++i) {
    // Points are stored row by row from the bottom, so a shortage leaves the upper rows empty:
    // with 120 points and 100 drops, the first 100 are placed and one warning names 120.
    if (i >= static_cast<std::size_t>(spawner.AllBallsCount())) {
      engine::log::Warn(fluid::kLog,
                        "Points in the shape exceed the number of drops. You should increment to {} drops in "
                        "the spawner",
                        pointsInside.size());
      return;
    }
    MetaballParticleClass* particle = spawner.ParticleAt(i);
    if (!particle) continue;
    particle->transform().SetPosition(pointsInside[i]);
    particle->SetActive(true);
  }
}

void ColliderFiller::GetPointsInCollider(const engine::Collider2D* shape, float gridRadius, float z,
                                         std::vector<glm::vec3>& inside, std::vector<glm::vec3>& outside,
                                         bool masked) const {
  // Cleared before any check, so a missing or unsupported collider leaves both lists empty.
  inside.clear();
  outside.clear();
  if (!shape) {
    engine::log::Error(fluid::kLog, "Collider is NULL!");
    return;
  }
  const std::vector<glm::vec2> outline = Outline(*shape);
  if (outline.empty()) return;
  FillByGrid(*shape, gridRadius, z, [&](const glm::vec3& point) {
    (IsPointInPolygon(outline, glm::vec2(point), masked) ? inside : outside).push_back(point);
  });
}

std::vector<glm::vec2> ColliderFiller::Outline(const engine::Collider2D& shape) const {
  if (const auto* box = dynamic_cast<const engine::BoxCollider2D*>(&shape)) return GetBoxPoints(*box);
  // A circle is tested as a polygon with `circleDetailPoints` corners on its rim, so points
  // between a chord and the arc count as outside.
  if (const auto* circle = dynamic_cast<const engine::CircleCollider2D*>(&shape)) {
    return GetCirclePoints(*circle, circleDetailPoints);
  }
  if (const auto* polygon = dynamic_cast<const engine::PolygonCollider2D*>(&shape)) {
    return GetPolygonPoints(*polygon);
  }
  return {};
}

void ColliderFiller::FillByGrid(const engine::Collider2D& shape, float gridRadius, float z,
                                const std::function<void(const glm::vec3&)>& visit) {
  // Written as a negation so that NaN is refused along with zero and negative radii, before the
  // division by step.
  if (!(gridRadius > 0.0f)) return;
  const engine::ColliderBounds bounds = shape.bounds();
  const float step = 2.0f * gridRadius;
  const glm::vec3 lowest = bounds.min();
  // Only whole cells are used: a width of 1 with radius 0.15 gives 3 columns, at 0.15, 0.45 and
  // 0.75 from the left edge, and the last 0.1 stays empty.
  const int columns = static_cast<int>(bounds.size().x / step);
  const int rows = static_cast<int>(bounds.size().y / step);
  const float depth = bounds.center.z + z - bounds.extents.z;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      visit({lowest.x + gridRadius + step * static_cast<float>(column),
             lowest.y + gridRadius + step * static_cast<float>(row), depth});
    }
  }
}

std::vector<glm::vec2> ColliderFiller::GetBoxPoints(const engine::BoxCollider2D& box) {
  const glm::vec2 half = box.size() * 0.5f;
  const engine::Transform& placement = box.transform();
  // The corners go round the box in order, because the polygon test joins neighbouring entries
  // into edges.
  return {ToWorld(placement, {-half.x, half.y}), ToWorld(placement, {half.x, half.y}),
          ToWorld(placement, {half.x, -half.y}), ToWorld(placement, {-half.x, -half.y})};
}

std::vector<glm::vec2> ColliderFiller::GetCirclePoints(const engine::CircleCollider2D& circle, int count) {
  std::vector<glm::vec2> points;
  if (count <= 0) return points;
  points.reserve(static_cast<std::size_t>(count));
  const engine::Transform& placement = circle.transform();
  for (int i = 0; i < count; ++i) {
    // The first corner is not repeated at the end, since the polygon test closes the loop itself.
    // A count of 4 gives 0, 90, 180 and 270 degrees.
    const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(count);
    points.push_back(ToWorld(placement, circle.radius() * glm::vec2(std::cos(angle), std::sin(angle))));
  }
  return points;
}

std::vector<glm::vec2> ColliderFiller::GetPolygonPoints(const engine::PolygonCollider2D& polygon) {
  std::vector<glm::vec2> points;
  points.reserve(polygon.points().size());
  for (const glm::vec2 local : polygon.points()) points.push_back(ToWorld(polygon.transform(), local));
  return points;
}

// Even-odd test: each edge crossed by a ray going right from the point flips the result. Starting
// from true swaps inside and outside. In a square from 0 to 2, the point (1, 1) crosses only the
// right edge, so one flip makes it inside.
bool ColliderFiller::IsPointInPolygon(std::span<const glm::vec2> points, glm::vec2 point,
                                      bool start) noexcept {
  bool inside = start;
  if (points.empty()) return inside;
  // `j` trails `i` and starts at the last point, which adds the closing edge.
  for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    const glm::vec2 a = points[i];
    const glm::vec2 b = points[j];
    // The first comparison skips horizontal edges, so the division never meets b.y equal to a.y.
    // It also counts a corner shared by a rising pair of edges once, not twice.
    if ((a.y > point.y) != (b.y > point.y) && point.x < a.x + (b.x - a.x) * (point.y - a.y) / (b.y - a.y)) {
      inside = !inside;
    }
  }
  return inside;
}

}  // namespace dm
