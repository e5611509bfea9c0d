#pragma once

#include <cstdint>
#include <glm/glm.hpp>

namespace engine {

class Collider2D;
class Rigidbody2D;

/// Number of physics layers; a GameObject's layer picks one of them.
inline constexpr int kLayerCount = 32;
/// Mask with every layer set.
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

/// Mask bit of one layer; 0 for a layer outside 0..31.
[[nodiscard]] constexpr std::uint32_t LayerBit(int layer) noexcept {
  return layer >= 0 && layer < kLayerCount ? (1u << static_cast<std::uint32_t>(layer)) : 0u;
}

/// How a body moves: by forces, by its set velocity only, or not at all.
enum class RigidbodyType2D : std::uint8_t { Dynamic, Kinematic, Static };

/// How AddForce applies: spread over the step (newtons) or at once (newton-seconds).
enum class ForceMode2D : std::uint8_t { Force, Impulse };

/// Degrees of freedom a body gives up; combine with |.
enum class RigidbodyConstraints2D : std::uint8_t {
  None = 0,
  FreezePositionX = 1,
  FreezePositionY = 2,
  FreezePosition = 3,
  FreezeRotation = 4,
  FreezeAll = 7,
};
[[nodiscard]] constexpr RigidbodyConstraints2D operator|(RigidbodyConstraints2D a,
                                                         RigidbodyConstraints2D b) noexcept {
  return static_cast<RigidbodyConstraints2D>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
/// True when `set` holds every flag of `flags`.
[[nodiscard]] constexpr bool HasConstraint(RigidbodyConstraints2D set,
                                           RigidbodyConstraints2D flags) noexcept {
  return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(flags)) ==
         static_cast<std::uint8_t>(flags);
}

/// Surface of a collider: friction (mixed as the geometric mean) and bounciness (the larger wins).
struct PhysicsMaterial2D {
  float friction = 0.4f;
  float bounciness = 0.0f;
  friend bool operator==(const PhysicsMaterial2D&, const PhysicsMaterial2D&) = default;
};

/// Which colliders a query or an overlap test accepts.
struct ContactFilter2D {
  bool useTriggers = false;   ///< accept trigger colliders too
  bool useLayerMask = false;  ///< limit to layerMask
  std::uint32_t layerMask = kAllLayers;

  /// Limits the filter to the layers of `mask`.
  void SetLayerMask(std::uint32_t mask) noexcept {
    layerMask = mask;
    useLayerMask = true;
  }
  /// Whether a collider on `layer` that is or is not a trigger passes.
  [[nodiscard]] bool Accepts(bool isTrigger, int layer) const noexcept {
    if (isTrigger && !useTriggers) return false;
    return !useLayerMask || (layerMask & LayerBit(layer)) != 0;
  }
};

/// World-space box around a collider: z is the collider's world z, with no depth.
struct ColliderBounds {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};  ///< half the size on each axis

  [[nodiscard]] glm::vec3 min() const noexcept { return center - extents; }
  [[nodiscard]] glm::vec3 max() const noexcept { return center + extents; }
  [[nodiscard]] glm::vec3 size() const noexcept { return extents * 2.0f; }
  /// Whether the xy point lies inside or on the box.
  [[nodiscard]] bool Contains(glm::vec2 point) const noexcept {
    return point.x >= center.x - extents.x && point.x <= center.x + extents.x &&
           point.y >= center.y - extents.y && point.y <= center.y + extents.y;
  }
};

/// Where two colliders touched first when their contact began.
struct ContactPoint2D {
  glm::vec2 point{0.0f};   ///< world position
  glm::vec2 normal{0.0f};  ///< unit direction that pushes the receiving collider away from the other
};

/// What a receiver learns when one of its colliders starts touching another. The data is transient:
/// keep a Ref to a collider or body if it is needed after the call.
struct Collision2D {
  Collider2D* collider = nullptr;       ///< the other collider
  Collider2D* otherCollider = nullptr;  ///< the receiver's own collider
  Rigidbody2D* rigidbody = nullptr;     ///< the other collider's body, null for a static collider
  glm::vec2 relativeVelocity{0.0f};  ///< other's velocity minus ours at the contact point, before the solve
  ContactPoint2D contact;            ///< the first contact point
  int contactCount = 0;              ///< points in the contact manifold when it began (1 or 2)
};

}  // namespace engine
