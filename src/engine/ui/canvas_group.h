#pragma once

#include <glm/glm.hpp>

#include "engine/ui/ui_part.h"

namespace engine::ui {

/// Fades and blocks a whole UI subtree at once.
class CanvasGroup final : public UiPart {
 public:
  CanvasGroup() noexcept : UiPart(UiPartKind::CanvasGroup) {}

  float alpha = 1.0f;          ///< multiplies the alpha of every graphic below
  bool blocksRaycasts = true;  ///< false: nothing below receives pointer events
  /// Alpha for tweens, so a group can be faded like a graphic.
  [[nodiscard]] glm::vec4 color() const noexcept { return {1.0f, 1.0f, 1.0f, alpha}; }
  void SetColor(const glm::vec4& value) noexcept { alpha = value.a; }
};

}  // namespace engine::ui
