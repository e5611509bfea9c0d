#pragma once

#include <cstdint>

#include "engine/scene/component.h"

namespace engine::ui {

/// The kinds of component the canvas layout pass reads.
enum class UiPartKind : std::uint8_t { Graphic, CanvasGroup, Mask, LayoutGroup };

/// Base of the UI components the layout pass reads. While enabled, each is listed on its object's
/// RectTransform, so the pass walks short lists instead of asking every component for its type.
/// Parts on one object are read in the order they were enabled.
class UiPart : public Component {
 public:
  [[nodiscard]] UiPartKind partKind() const noexcept { return kind; }

  void OnEnable() final;
  void OnDisable() final;

 protected:
  explicit UiPart(UiPartKind partKind) noexcept : kind(partKind) {}

 private:
  UiPartKind kind;
};

}  // namespace engine::ui
