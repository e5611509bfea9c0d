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
  pending = false;
  resolved = source->FindSprite(path);
  if (!resolved)
    log::Warn("ui", "no sprite '{}' for image '{}'; it draws as plain colour", path, gameObject().Name());
}

void Image::SetNativeSize() {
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
    const float spriteAspect = resolved->pixelSize.x / resolved->pixelSize.y;
    const glm::vec2 size = area.size();
    const glm::vec2 fitted = size.x / size.y > spriteAspect ? glm::vec2(size.y * spriteAspect, size.y)
                                                            : glm::vec2(size.x, size.x / spriteAspect);
    // The spare space is shared around the pivot, as the rectangle itself is.
    const glm::vec2 pivot = rectTransform().pivot();
    area.min += (size - fitted) * pivot;
    area.max = area.min + fitted;
  }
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
  AppendQuad(area, uv, DrawColor(), vertices, indices);
}

}  // namespace engine::ui
