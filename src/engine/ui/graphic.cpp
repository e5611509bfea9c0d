/*
 * Turns a laid-out graphic's rectangle into clipped quads and answers whether a screen point falls
 * on it. Both rest on the matrix and clip rectangle kept from the last layout pass: drawing maps
 * local corners out to UI world space, hit testing maps the point back into local space. Before
 * any layout those hold the identity and an unlimited clip. Geometry is appended to the caller's
 * vertex and index vectors, and the graphic itself is left unchanged.
 */
#include "engine/ui/graphic.h"

#include <cassert>
#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/canvas.h"

namespace engine::ui {
namespace {

// The determinant is the area scale, so both axes count together: a uniform scale of 0.001 gives
// 1e-6 and passes, 1e-7 gives 1e-14 and does not.
constexpr float kDegenerateDeterminant = 1e-12f;

// The x/y part of a UI placement: world = xAxis * local.x + yAxis * local.y + origin.
struct Planar {
  glm::vec2 xAxis;
  glm::vec2 yAxis;
  glm::vec2 origin;

  explicit Planar(const glm::mat4& m) noexcept
      : xAxis(m[0].x, m[0].y), yAxis(m[1].x, m[1].y), origin(m[3].x, m[3].y) {}
  [[nodiscard]] float Determinant() const noexcept { return xAxis.x * yAxis.y - yAxis.x * xAxis.y; }
  // The zero tests are exact, and a quarter turn fails them too, so it takes the bounding-box path
  // in AppendQuad.
  [[nodiscard]] bool IsAxisAligned() const noexcept {
    return xAxis.y == 0.0f && yAxis.x == 0.0f && xAxis.x != 0.0f && yAxis.y != 0.0f;
  }
  // Inverts the two axes by Cramer's rule, so the determinant must not be zero. With axes (2, 0)
  // and (0, 2), origin (100, 50) and world (120, 60), d is (20, 10), the determinant 4 and the
  // result (10, 5).
  [[nodiscard]] glm::vec2 ToLocal(glm::vec2 world, float determinant) const noexcept {
    const glm::vec2 d = world - origin;
    return {(d.x * yAxis.y - yAxis.x * d.y) / determinant, (xAxis.x * d.y - d.x * xAxis.y) / determinant};
  }
};

void AppendCorners(const std::array<glm::vec3, 4>& corners, const std::array<glm::vec2, 4>& uvs,
                   const glm::vec4& color, std::vector<SpriteVertex>& vertices,
                   std::vector<std::uint32_t>& indices) {
  // Read before the vertices are pushed: with 8 already present, the indices become 8, 9, 10 and
  // 8, 10, 11. The corners must run around the edge, since both triangles share the diagonal from
  // corner 0 to corner 2.
  const auto base = static_cast<std::uint32_t>(vertices.size());
  for (std::size_t i = 0; i < corners.size(); ++i) vertices.push_back({corners[i], uvs[i], color});
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

RectTransform& Graphic::rectTransform() const noexcept {
  // With NDEBUG this check is gone and the cast below is unchecked, so the caller must guarantee
  // the type.
  assert(dynamic_cast<RectTransform*>(&transform()) && "a UI graphic needs an object made by CreateUiObject");
  return static_cast<RectTransform&>(transform());
}

Canvas* Graphic::canvas() const {
  if (Canvas* laidOutBy = layoutCanvas.Get()) return laidOutBy;
  return gameObject().GetComponentInParent<Canvas>();
}

glm::vec4 Graphic::DrawColor() const noexcept {
  return {tint.r, tint.g, tint.b, tint.a * inheritedAlpha};
}

// Tests geometry only; raycastTarget, isDrawn() and groupBlocksRaycasts() are left to the caller.
bool Graphic::HitTest(glm::vec2 screenPoint) const noexcept {
  if (!clip.Contains(screenPoint)) return false;
  const Planar planar(placement);
  const float determinant = planar.Determinant();
  if (std::abs(determinant) < kDegenerateDeterminant) return false;  // scaled to nothing
  return rectTransform().rect().Contains(planar.ToLocal(screenPoint, determinant));
}

std::array<glm::vec3, 4> Graphic::WorldCorners() const noexcept {
  const Rect& local = rectTransform().rect();
  const auto corner = [&](float x, float y) { return glm::vec3(placement * glm::vec4(x, y, 0.0f, 1.0f)); };
  return {corner(local.min.x, local.min.y), corner(local.max.x, local.min.y),
          corner(local.max.x, local.max.y), corner(local.min.x, local.max.y)};
}

// Clipping is exact for unrotated graphics; a rotated one is kept whole unless it lies fully outside.
void Graphic::AppendQuad(const Rect& local, const Rect& uv, const glm::vec4& quadColor,
                         std::vector<SpriteVertex>& vertices, std::vector<std::uint32_t>& indices) const {
  if (local.IsEmpty()) return;
  Rect shown = local;
  Rect shownUv = uv;
  const Planar planar(placement);
  if (!(clip == Rect::Everything())) {
    if (planar.IsAxisAligned()) {
      const float determinant = planar.Determinant();
      const glm::vec2 a = planar.ToLocal(clip.min, determinant);
      const glm::vec2 b = planar.ToLocal(clip.max, determinant);
      // A mirrored placement (negative scale) swaps the clip's corners in local space, so they are
      // sorted again before intersecting.
      shown = local.Intersect({glm::min(a, b), glm::max(a, b)});
      if (shown.IsEmpty()) return;
      // The texture is cut by the same fractions as the rectangle, so it does not stretch: if
      // 25..100 of a 0..100 width stays, u 0..1 becomes 0.25..1.
      const glm::vec2 from = (shown.min - local.min) / local.size();
      const glm::vec2 to = (shown.max - local.min) / local.size();
      shownUv = {uv.min + from * uv.size(), uv.min + to * uv.size()};
    } else {
      // Starts inside out so that the first corner sets both ends. The test uses the bounding box,
      // so a tilted graphic whose box alone overlaps the clip is still appended.
      Rect bounds{glm::vec2(1e30f), glm::vec2(-1e30f)};
      for (const glm::vec2 corner :
           {local.min, local.max, glm::vec2(local.min.x, local.max.y), glm::vec2(local.max.x, local.min.y)}) {
        const glm::vec2 world = planar.xAxis * corner.x + planar.yAxis * corner.y + planar.origin;
        bounds = {glm::min(bounds.min, world), glm::max(bounds.max, world)};
      }
      if (bounds.Intersect(clip).IsEmpty()) return;
    }
  }
  const auto corner = [&](float x, float y) { return glm::vec3(placement * glm::vec4(x, y, 0.0f, 1.0f)); };
  AppendCorners({corner(shown.min.x, shown.min.y), corner(shown.max.x, shown.min.y),
                 corner(shown.max.x, shown.max.y), corner(shown.min.x, shown.max.y)},
                {shownUv.min, glm::vec2(shownUv.max.x, shownUv.min.y), shownUv.max,
                 glm::vec2(shownUv.min.x, shownUv.max.y)},
                quadColor, vertices, indices);
}

void Graphic::AppendOutline(std::vector<SpriteVertex>& vertices, std::vector<std::uint32_t>& indices,
                            float thickness, const glm::vec4& outlineColor) const {
  const std::array<glm::vec3, 4> corners = WorldCorners();
  const float half = thickness * 0.5f;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const glm::vec3 from = corners[i];
    const glm::vec3 to = corners[(i + 1) % corners.size()];
    const glm::vec2 along = glm::vec2(to - from);
    const float length = glm::length(along);
    // A rectangle with no width or height has coinciding corners, and dividing by their distance
    // would give NaN.
    if (length <= 0.0f) continue;
    const glm::vec2 direction = along / length;
    // Each bar runs past both corners by half its width, so the frame's corners are filled.
    const glm::vec3 extend(direction * half, 0.0f);
    // Half the thickness goes to each side of the edge: for thickness 4, the edge (0, 0) to (100,
    // 0) becomes a bar over x -2..102 and y -2..2.
    const glm::vec3 side(glm::vec2(-direction.y, direction.x) * half, 0.0f);
    AppendCorners({from - extend - side, to + extend - side, to + extend + side, from - extend + side},
                  {glm::vec2(0.0f), glm::vec2(1.0f, 0.0f), glm::vec2(1.0f), glm::vec2(0.0f, 1.0f)},
                  outlineColor, vertices, indices);
  }
}

}  // namespace engine::ui
