/*
 * Keeps an object's recent positions in a ring and draws them as a ribbon. LateUpdate() advances
 * the trail's own clock, drops points that have outlived `time`, then records the current position
 * if the object has moved far enough. Points are stored in order of birth from oldestSlot on, so
 * expiry needs to look only at the front. While emitting, the object's position follows the
 * recorded points as a live end, which keeps the ribbon attached between recordings.
 */
#include "engine/fx/trail_renderer.h"

#include <algorithm>
#include <cassert>

#include "engine/scene/transform.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

constexpr float kSamePointDistance = 1e-5f;  // closer than this, the live end adds no segment

// Unit direction from a to b in the plane, or `fallback` when the two nearly coincide.
glm::vec2 PlanarDirection(const glm::vec3& from, const glm::vec3& to, const glm::vec2& fallback) noexcept {
  const glm::vec2 delta{to.x - from.x, to.y - from.y};
  const float length = glm::length(delta);
  return length > kSamePointDistance ? delta / length : fallback;
}

}  // namespace

// One segment needs two points, and a ring that is never empty keeps the modulo on its size valid.
TrailRenderer::TrailRenderer(std::size_t capacity) : ring(std::max<std::size_t>(capacity, 2)) {}

void TrailRenderer::Clear() noexcept {
  // The clock runs on, since only its distance from each birthTime matters.
  oldestSlot = 0;
  pointCount = 0;
  hasHead = false;
}

TrailPoint TrailRenderer::Point(std::size_t index) const noexcept {
  assert(index < pointCount && "trail point index out of range");
  const StoredPoint& stored = Stored(index);
  // Subtracting in double before narrowing keeps ages precise even after the clock has run for
  // hours.
  return {stored.position, static_cast<float>(clock - stored.birthTime)};
}

float TrailRenderer::WidthAt(float age) const noexcept {
  // A time of 0 leaves no span to divide by and counts as fully aged. With the defaults, age 0.25
  // of 0.5 gives t = 0.5 and a width of 0.125.
  const float t = time > 0.0f ? std::clamp(age / time, 0.0f, 1.0f) : 1.0f;
  return startWidth + (endWidth - startWidth) * t;
}

glm::vec4 TrailRenderer::ColorAt(float age) const noexcept {
  const float t = time > 0.0f ? std::clamp(age / time, 0.0f, 1.0f) : 1.0f;
  return startColor + (endColor - startColor) * t;
}

void TrailRenderer::OnEnable() {
  // A pooled object comes back somewhere else; it must not draw a streak from where it left.
  Clear();
}

void TrailRenderer::LateUpdate() {
  clock += static_cast<double>(world().time().deltaTime);
  // Expiry comes first, so the distance test below compares only with a point that is still alive.
  DropExpired();
  if (!emitting) {
    hasHead = false;
    return;
  }
  headPosition = transform().position();
  hasHead = true;
  // An object at rest keeps one point: when that expires, pointCount reaches 0 and the same spot
  // is recorded afresh.
  if (pointCount == 0 || glm::distance(Stored(pointCount - 1).position, headPosition) > minVertexDistance) {
    Record(headPosition);
  }
}

const TrailRenderer::StoredPoint& TrailRenderer::Stored(std::size_t index) const noexcept {
  // Wraps past the end of the ring: with 4 slots and oldestSlot 3, index 2 is slot 1.
  return ring[(oldestSlot + index) % ring.size()];
}

void TrailRenderer::DropExpired() noexcept {
  while (pointCount > 0 && clock - ring[oldestSlot].birthTime >= static_cast<double>(time)) {
    oldestSlot = (oldestSlot + 1) % ring.size();
    --pointCount;
  }
}

void TrailRenderer::Record(const glm::vec3& position) noexcept {
  if (time <= 0.0f) return;
  // A full ring gives up its oldest point, and the new one lands in that slot: with 4 slots and
  // oldestSlot 1, oldestSlot becomes 2 and the write goes to (2 + 3) % 4 = 1.
  if (pointCount == ring.size()) {
    oldestSlot = (oldestSlot + 1) % ring.size();
    --pointCount;
  }
  ring[(oldestSlot + pointCount) % ring.size()] = {position, clock};
  ++pointCount;
}

std::size_t TrailRenderer::StripLength() const noexcept {
  if (pointCount == 0) return 0;
  // Just after a recording the head lies on the newest point; counting it too would add a segment
  // without length.
  const bool headAdds = emitting && hasHead &&
                        glm::distance(Stored(pointCount - 1).position, headPosition) > kSamePointDistance;
  return pointCount + (headAdds ? 1 : 0);
}

// Whether the strip's `length` points span less than `distance` along the strip.
bool TrailRenderer::ShorterThan(std::size_t length, float distance) const noexcept {
  // The path is never shorter than the line from its tail to its head.
  if (glm::distance(StripPoint(0).position, StripPoint(length - 1).position) >= distance) return false;
  float travelled = 0.0f;
  // Reached only when the two ends lie closer than the distance; the walk stops once enough path
  // is covered.
  for (std::size_t i = 1; i < length && travelled < distance; ++i) {
    travelled += glm::distance(StripPoint(i - 1).position, StripPoint(i).position);
  }
  return travelled < distance;
}

TrailPoint TrailRenderer::StripPoint(std::size_t index) const noexcept {
  // Index pointCount means the live end, so callers must stay below StripLength().
  return index < pointCount ? Point(index) : TrailPoint{headPosition, 0.0f};
}

void TrailRenderer::AppendGeometry(std::vector<SpriteVertex>& vertices,
                                   std::vector<std::uint32_t>& indices) const {
  const std::size_t length = StripLength();
  // The length test must come first, because ShorterThan() reads point length - 1, which would
  // wrap around for an empty strip.
  if (length < 2 || (minDrawnLength > 0.0f && ShorterThan(length, minDrawnLength))) return;
  const auto base = static_cast<std::uint32_t>(vertices.size());
  const float lastIndex = static_cast<float>(length - 1);
  glm::vec2 previousDirection{1.0f, 0.0f};
  for (std::size_t i = 0; i < length; ++i) {
    const TrailPoint point = StripPoint(i);
    // The side offset follows the bisector of the two neighbouring segments, so corners stay joined.
    const glm::vec2 incoming =
        i > 0 ? PlanarDirection(StripPoint(i - 1).position, point.position, previousDirection) : glm::vec2{};
    const glm::vec2 outgoing =
        i + 1 < length ? PlanarDirection(point.position, StripPoint(i + 1).position, previousDirection)
                       : glm::vec2{};
    const glm::vec2 sum = incoming + outgoing;
    const float sumLength = glm::length(sum);
    // Where the path doubles back, the directions cancel, e.g. (1, 0) + (-1, 0), and the previous
    // one is used instead of dividing by zero.
    const glm::vec2 direction = sumLength > kSamePointDistance ? sum / sumLength : previousDirection;
    previousDirection = direction;

    const glm::vec2 left{-direction.y, direction.x};
    const glm::vec3 offset{left * (WidthAt(point.age) * 0.5f), 0.0f};
    const glm::vec4 color = ColorAt(point.age);
    const float u = static_cast<float>(i) / lastIndex;
    vertices.push_back({point.position + offset, {u, 0.0f}, color});
    vertices.push_back({point.position - offset, {u, 1.0f}, color});
  }
  // Point i owns vertices 2i (left) and 2i + 1 (right). Three points give two segments, with
  // indices 0, 1, 2, 1, 3, 2 and 2, 3, 4, 3, 5, 4, each plus base.
  for (std::uint32_t segment = 0; segment + 1 < length; ++segment) {
    const std::uint32_t at = base + segment * 2;
    indices.insert(indices.end(), {at, at + 1, at + 2, at + 1, at + 3, at + 2});
  }
}

}  // namespace engine
