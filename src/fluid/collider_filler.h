#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "engine/routine/behaviour.h"
#include "engine/scene/object.h"

namespace engine {
class BoxCollider2D;
class CircleCollider2D;
class Collider2D;
class PolygonCollider2D;
}  // namespace engine

namespace dm {

class Fluxon_Spawner;

/// Places the particles of a shape-filling spawner on a grid of points inside a box, circle or polygon
/// collider, all at once; refills whenever the collider changes.
class ColliderFiller final : public engine::Behaviour {
 public:
  engine::Ref<engine::Collider2D> collider;    ///< the shape to fill
  engine::Ref<Fluxon_Spawner> fluxon_Spawner;  ///< the spawner whose particles are placed
  float radius = 1.0f;                         ///< grid half-step when no spawner is set
  std::int32_t circleDetailPoints = 10;        ///< outline points of a circle
  bool autoRefresh = false;                    ///< kept for level templates; nothing reads it
  bool Masked = false;  ///< invert the inside test: fill around the shape within its bounds

  /// Grid points inside the shape after the last Refresh.
  [[nodiscard]] const std::vector<glm::vec3>& PointsInside() const noexcept { return pointsInside; }
  /// Grid points outside the shape after the last Refresh.
  [[nodiscard]] const std::vector<glm::vec3>& PointsOutside() const noexcept { return pointsOutside; }
  /// Number of inside points; 0 before the first Refresh.
  [[nodiscard]] int InsidePointsCount() const noexcept { return static_cast<int>(pointsInside.size()); }
  /// Number of outside points; 0 before the first Refresh.
  [[nodiscard]] int OutsidePointsCount() const noexcept { return static_cast<int>(pointsOutside.size()); }
  /// Grid half-step: the spawner's ColliderSize x size, or `radius` without a spawner.
  [[nodiscard]] float Radius() const noexcept;

  /// Recomputes the points and sets the spawner's DropsUsed to the inside count.
  void Refresh();
  /// Rebuilds the spawner's pool and places one particle on each inside point.
  void Fill();
  /// Places particles as Fill does without rebuilding, then resets the spawner, leaving all inactive.
  void Clear();

  /// Grid points of the collider's bounds split by the inside test; "Collider is NULL!" without one.
  void GetPointsInCollider(const engine::Collider2D* shape, float gridRadius, float z,
                           std::vector<glm::vec3>& inside, std::vector<glm::vec3>& outside,
                           bool masked) const;
  /// Visits every grid point of the collider's world bounds, rows from the bottom, columns from the left.
  static void FillByGrid(const engine::Collider2D& shape, float gridRadius, float z,
                         const std::function<void(const glm::vec3&)>& visit);
  /// Box corners in world space: (-w/2, +h/2), (+w/2, +h/2), (+w/2, -h/2), (-w/2, -h/2); no offset.
  [[nodiscard]] static std::vector<glm::vec2> GetBoxPoints(const engine::BoxCollider2D& box);
  /// `count` points on the circle at angles 2 pi i / count, in world space; no offset.
  [[nodiscard]] static std::vector<glm::vec2> GetCirclePoints(const engine::CircleCollider2D& circle,
                                                              int count);
  /// The polygon's path in world space; no offset.
  [[nodiscard]] static std::vector<glm::vec2> GetPolygonPoints(const engine::PolygonCollider2D& polygon);
  /// Even-odd inside test starting from `start`: each edge crossed to the right flips the result.
  [[nodiscard]] static bool IsPointInPolygon(std::span<const glm::vec2> points, glm::vec2 point,
                                             bool start) noexcept;

  /// Refreshes and refills when `collider` changed since the last frame.
  void Update() override;

 private:
  [[nodiscard]] std::vector<glm::vec2> Outline(const engine::Collider2D& shape) const;
  void Place();

  std::vector<glm::vec3> pointsInside;
  std::vector<glm::vec3> pointsOutside;
  engine::Ref<engine::Collider2D> lastCollider;
};

}  // namespace dm
