/*
 * Keeps a box's size and derives its corners, bounds and physics shapes from it. WorldCorners and
 * bounds read the current transform, while EmitShapes uses the placement it is handed. A size
 * change is stored first and then announced through ShapeChanged.
 */
#include "engine/physics/box_collider_2d.h"

#include "engine/core/log.h"
#include "engine/physics/detail/physics_state.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

// Corner order: top left, top right, bottom right, bottom left.
constexpr std::array<glm::vec2, 4> kCornerSigns{glm::vec2(-1, 1), glm::vec2(1, 1), glm::vec2(1, -1),
                                                glm::vec2(-1, -1)};

}  // namespace

void BoxCollider2D::SetSize(glm::vec2 value) {
  // Written as a negated test so that NaN, which fails every comparison, is refused too.
  if (!(value.x >= 0.0f && value.y >= 0.0f)) {
    log::Warn(detail::kPhysicsLog, "box size ({}, {}) on '{}' ignored: both sides must be 0 or more", value.x,
              value.y, gameObject().Name());
    return;
  }
  if (boxSize == value) return;
  boxSize = value;
  ShapeChanged();
}

std::array<glm::vec2, 4> BoxCollider2D::WorldCorners() const noexcept {
  const glm::mat4 toWorld = transform().LocalToWorldMatrix();
  std::array<glm::vec2, 4> corners{};
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const glm::vec2 local = offset() + kCornerSigns[i] * boxSize * 0.5f;
    corners[i] = glm::vec2(toWorld * glm::vec4(local, 0.0f, 1.0f));
  }
  return corners;
}

ColliderBounds BoxCollider2D::bounds() const {
  // The bounds enclose the turned box: a unit square at 45 degrees gets half extents of about 0.71
  // instead of 0.5.
  const std::array<glm::vec2, 4> corners = WorldCorners();
  glm::vec2 low = corners[0];
  glm::vec2 high = corners[0];
  for (const glm::vec2 corner : corners) {
    low = glm::min(low, corner);
    high = glm::max(high, corner);
  }
  return {glm::vec3((low + high) * 0.5f, transform().position().z), glm::vec3((high - low) * 0.5f, 0.0f)};
}

void BoxCollider2D::EmitShapes(const detail::Placement& placement, detail::ShapeSink& sink) const {
  const glm::vec2 half = boxSize * 0.5f;
  if (placement.IsAxisAligned()) {
    // Only the diagonal is needed without rotation: a 2 by 4 box scaled by (3, 1) passes half
    // sides (3, 2).
    sink.AddBox(placement.Apply(offset()), glm::vec2(placement.linear[0][0], placement.linear[1][1]) * half);
    return;
  }
  std::array<glm::vec2, 4> corners{};
  for (std::size_t i = 0; i < corners.size(); ++i)
    corners[i] = placement.Apply(offset() + kCornerSigns[i] * half);
  sink.AddConvex(corners);
}

}  // namespace engine
