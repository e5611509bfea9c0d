/*
 * Chooses the sprite an image shows and turns it into one quad or a nine-slice grid. A sprite is
 * either given directly or named by a path, and a path stays pending until a canvas with a sprite
 * source can be reached; the layout pass retries it through Prepare. Drawing first works out the
 * visible local and texture rectangles together, then hands them to the base class, which applies
 * the placement and clip.
 */
#include "engine/ui/image.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

void Image::SetSprite(std::string newPath) {
  path = std::move(newPath);
  resolved.reset();
  // An empty path leaves nothing pending, so Resolve returns at once and the image stays plain
  // colour.
  pending = !path.empty();
  Resolve();
}

void Image::SetSprite(const SpriteInfo& info) {
  path.clear();
  resolved = info;
  pending = false;
}

void Image::Resolve() {
  if (!pending) return;
  const Canvas* host = canvas();
  const SpriteSource* source = host ? host->spriteSource() : nullptr;
  if (!source) return;  // tried again once the image is under a canvas that has a source
  // Cleared before the lookup, so an unknown path is searched and warned about once instead of at
  // every layout.
  pending = false;
  resolved = source->FindSprite(path);
  if (!resolved)
    log::Warn("ui", "no sprite '{}' for image '{}'; it draws as plain colour", path, gameObject().Name());
}

void Image::SetNativeSize() {
  // A path set before a source was reachable gets another try here, since the size comes from the
  // sprite.
  Resolve();
  if (!resolved) return;
  RectTransform& rect = rectTransform();
  rect.SetAnchors(rect.anchorMin(), rect.anchorMin());
  rect.SetSizeDelta(resolved->pixelSize);
}

std::pair<Rect, Rect> Image::DrawnArea() const noexcept {
  Rect area = rectTransform().rect();
  Rect uv = resolved ? resolved->uv : Rect{glm::vec2(0.0f), glm::vec2(1.0f)};
  if (preserveAspect && resolved && resolved->pixelSize.x > 0.0f && resolved->pixelSize.y > 0.0f &&
      !area.IsEmpty()) {
    // For a square sprite in a 200x100 rectangle, 2 > 1 makes the height the limit and fitted is
    // 100x100. A pivot x of 0.5 then moves the left edge by 50, giving 50..150.
    const float spriteAspect = resolved->pixelSize.x / resolved->pixelSize.y;
    const glm::vec2 size = area.size();
    const glm::vec2 fitted = size.x / size.y > spriteAspect ? glm::vec2(size.y * spriteAspect, size.y)
                                                            : glm::vec2(size.x, size.x / spriteAspect);
    // The spare space is shared around the pivot, as the rectangle itself is.
    const glm::vec2 pivot = rectTransform().pivot();
    area.min += (size - fitted) * pivot;
    area.max = area.min + fitted;
  }
  // Runs after the aspect fit, so the share is of the fitted picture. Both rectangles are cut
  // alike, revealing the sprite rather than squashing it: 0.25 from Start turns 0..200 into 0..50
  // and u 0..1 into 0..0.25; from End it keeps 150..200 and 0.75..1.
  if (type == ImageType::Filled) {
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    const float areaSpan = area.max[axis] - area.min[axis];
    const float uvSpan = uv.max[axis] - uv.min[axis];
    if (fillOrigin == FillOrigin::Start) {
      area.max[axis] = area.min[axis] + areaSpan * amount;
      uv.max[axis] = uv.min[axis] + uvSpan * amount;
    } else {
      area.min[axis] = area.max[axis] - areaSpan * amount;
      uv.min[axis] = uv.max[axis] - uvSpan * amount;
    }
  }
  return {area, uv};
}

void Image::AppendGeometry(std::vector<SpriteVertex>& vertices, std::vector<std::uint32_t>& indices) {
  if (!isDrawn()) return;
  const auto [area, uv] = DrawnArea();
  if (type == ImageType::Sliced && resolved && resolved->border != glm::vec4(0.0f)) {
    AppendSliced(area, uv, vertices, indices);
    return;
  }
  AppendQuad(area, uv, DrawColor(), vertices, indices);
}

// Needs a resolved sprite, which it dereferences unchecked; AppendGeometry tests for one first.
void Image::AppendSliced(const Rect& area, const Rect& uv, std::vector<SpriteVertex>& vertices,
                         std::vector<std::uint32_t>& indices) const {
  const glm::vec4& border = resolved->border;  // left, bottom, right, top
  // At least one pixel each way, because the texture cuts below divide by it.
  const glm::vec2 pixels = glm::max(resolved->pixelSize, glm::vec2(1.0f));
  const glm::vec2 size = area.size();
  // Edges wider than the rectangle shrink together so the corners still meet.
  const float fitX = border.x + border.z > size.x && size.x > 0.0f ? size.x / (border.x + border.z) : 1.0f;
  // On the x axis, borders of 20 and 20 in a width of 30 give a factor of 0.75: each edge becomes
  // 15 wide and the middle column vanishes.
  const float fitY = border.y + border.w > size.y && size.y > 0.0f ? size.y / (border.y + border.w) : 1.0f;
  const float xs[4] = {area.min.x, area.min.x + border.x * fitX, area.max.x - border.z * fitX, area.max.x};
  const float ys[4] = {area.min.y, area.min.y + border.y * fitY, area.max.y - border.w * fitY, area.max.y};
  const glm::vec2 uvSpan = uv.size();
  // The texture cuts ignore the shrink factor, so a narrowed edge still shows its whole border: 16
  // of 64 pixels is a quarter of the span.
  const float us[4] = {uv.min.x, uv.min.x + uvSpan.x * border.x / pixels.x,
                       uv.max.x - uvSpan.x * border.z / pixels.x, uv.max.x};
  const float vs[4] = {uv.min.y, uv.min.y + uvSpan.y * border.y / pixels.y,
                       uv.max.y - uvSpan.y * border.w / pixels.y, uv.max.y};
  const glm::vec4 color = DrawColor();
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const Rect piece{{xs[column], ys[row]}, {xs[column + 1], ys[row + 1]}};
      // Drops columns and rows that a zero border or the shrinking left without extent.
      if (piece.width() <= 0.0f || piece.height() <= 0.0f) continue;
      AppendQuad(piece, Rect{{us[column], vs[row]}, {us[column + 1], vs[row + 1]}}, color, vertices, indices);
    }
  }
}

}  // namespace engine::ui
