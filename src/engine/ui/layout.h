#pragma once

#include <glm/glm.hpp>

#include "engine/ui/rect.h"

namespace engine {
class RectTransform;
}

namespace engine::ui {

class Graphic;

/// Where a child's pivot sits, in its parent's local space, inside a parent rectangle `parentRect`.
[[nodiscard]] glm::vec2 PivotPositionIn(const RectTransform& child, const Rect& parentRect) noexcept;
/// A child's own rectangle (its pivot at the origin) inside a parent rectangle `parentRect`.
[[nodiscard]] Rect LocalRectIn(const RectTransform& child, const Rect& parentRect) noexcept;

/// The first enabled graphic on an element, or null.
[[nodiscard]] const Graphic* FirstGraphicOf(const RectTransform& element) noexcept;

}  // namespace engine::ui
