/*
 * Derives the pixel scale and unit size of a canvas, tells whether it is the outermost one, and
 * finds the graphic under a point from the draw list. Raycast runs no layout, so its answer is
 * only as fresh as the last pass.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

float Canvas::ScaleFor(glm::vec2 screen, glm::vec2 reference, float match) noexcept {
  // Keeps log2 and the divisions away from zero and negative sizes.
  if (screen.x <= 0.0f || screen.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f) return 1.0f;
  // Blending the two scales in log space treats "twice as wide" and "half as wide" alike.
  const float byWidth = std::log2(screen.x / reference.x);
  const float byHeight = std::log2(screen.y / reference.y);
  const float blend = std::clamp(match, 0.0f, 1.0f);
  // Twice the reference width at equal height and match 0.5 gives 2^0.5, about 1.41.
  return std::exp2(byWidth + (byHeight - byWidth) * blend);
}

float Canvas::scaleFactor() const noexcept {
  return ScaleFor(screenPixels, referenceResolution, matchWidthOrHeight);
}

glm::vec2 Canvas::size() const noexcept {
  return screenPixels / scaleFactor();
}

bool Canvas::isRootCanvas() const {
  const Transform* parent = transform().parent();
  return !parent || parent->gameObject().GetComponentInParent<Canvas>() == nullptr;
}

Graphic* Canvas::Raycast(glm::vec2 screenPoint) const noexcept {
  // The list runs back to front, so the reverse walk meets the front-most graphic first.
  for (auto at = drawList.rbegin(); at != drawList.rend(); ++at) {
    Graphic* graphic = at->Get();
    if (!graphic || !graphic->raycastTarget || !graphic->isActiveAndEnabled() ||
        !graphic->groupBlocksRaycasts())
      continue;
    if (graphic->HitTest(screenPoint)) return graphic;
  }
  return nullptr;
}

}  // namespace engine::ui
