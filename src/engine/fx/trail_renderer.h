#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/sprite_vertex.h"
#include "engine/scene/component.h"

namespace engine {

/// One recorded trail point as read back: where the object was and how long ago.
struct TrailPoint {
  glm::vec3 position{0.0f};
  float age = 0.0f;
};

/// Leaves a fading ribbon behind its object: records world positions into a fixed ring and turns them
/// into a triangle strip whose width and colour follow each point's age (game time, after LateUpdate).
class TrailRenderer final : public Component {
 public:
  static constexpr std::size_t kDefaultCapacity = 64;

  /// The ring holds `capacity` points (at least 2); when full, the oldest point gives way.
  explicit TrailRenderer(std::size_t capacity = kDefaultCapacity);

  float time = 0.5f;                           ///< seconds a point lives
  float minVertexDistance = 0.1f;              ///< world distance the object moves before a new point is kept
  float minDrawnLength = 0.0f;                 ///< a strip shorter than this, end to end, draws nothing
  float startWidth = 0.25f;                    ///< width at age 0, at the object
  float endWidth = 0.0f;                       ///< width at age `time`
  glm::vec4 startColor{1.0f};                  ///< colour at age 0 (straight alpha)
  glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};  ///< colour at age `time`
  bool emitting = true;                        ///< false stops recording; what is there ages out
  int sortingOrder = 0;                        ///< draw order among sprites of the same layer
  std::string texturePath = "UI/White";        ///< texture drawn along the strip
  BlendMode blendMode = BlendMode::Alpha;

  /// Forgets every point, e.g. after the object jumped somewhere new.
  void Clear() noexcept;

  /// Recorded points, not counting the live end at the object.
  [[nodiscard]] std::size_t PointCount() const noexcept { return pointCount; }
  [[nodiscard]] std::size_t Capacity() const noexcept { return ring.size(); }
  /// Recorded point `index`, 0 being the oldest; asserts the index is below PointCount().
  [[nodiscard]] TrailPoint Point(std::size_t index) const noexcept;
  /// Width and colour a point of this age is drawn with.
  [[nodiscard]] float WidthAt(float age) const noexcept;
  [[nodiscard]] glm::vec4 ColorAt(float age) const noexcept;

  /// Appends the strip, oldest point first, ending at the object while emitting: two vertices per point
  /// (u runs 0 at the tail to 1 at the object, v 0 on the left side and 1 on the right) and two
  /// triangles per segment, indices counted from the vertices already in `vertices`.
  /// Appends nothing when fewer than two points are live or the strip is shorter than minDrawnLength.
  void AppendGeometry(std::vector<SpriteVertex>& vertices, std::vector<std::uint32_t>& indices) const;

  /// Clears, so an object reactivated somewhere else does not streak from where it was.
  void OnEnable() override;
  /// Ages points on the game clock, drops expired ones and records the object's position after tweens.
  void LateUpdate() override;

 private:
  struct StoredPoint {
    glm::vec3 position{0.0f};
    double birthTime = 0.0;
  };

  [[nodiscard]] const StoredPoint& Stored(std::size_t index) const noexcept;
  [[nodiscard]] std::size_t StripLength() const noexcept;
  [[nodiscard]] bool ShorterThan(std::size_t length, float distance) const noexcept;
  [[nodiscard]] TrailPoint StripPoint(std::size_t index) const noexcept;
  void DropExpired() noexcept;
  void Record(const glm::vec3& position) noexcept;

  std::vector<StoredPoint> ring;
  std::size_t oldestSlot = 0;
  std::size_t pointCount = 0;
  double clock = 0.0;  // game seconds this trail has aged, the time base of birthTime
  glm::vec3 headPosition{0.0f};
  bool hasHead = false;
};

}  // namespace engine
