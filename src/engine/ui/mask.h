#pragma once

#include "engine/ui/ui_part.h"

namespace engine::ui {

/// Clips the children of its object to its rectangle, for drawing and for pointer hits.
/// A rotated mask clips to the screen-aligned box around it.
class Mask final : public UiPart {
 public:
  Mask() noexcept : UiPart(UiPartKind::Mask) {}

  bool showMaskGraphic = true;  ///< false hides the mask object's own graphic (it still takes hits)
};

}  // namespace engine::ui
