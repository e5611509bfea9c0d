#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/alignment.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_part.h"

namespace engine {
class RectTransform;
}

namespace engine::ui {

/// Space kept free inside a layout group's rectangle, in canvas units.
struct Padding {
  float left = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  float bottom = 0.0f;
};

/// Places the active children of its object; run by the canvas layout pass before the children are laid
/// out. Children it places get their anchors and pivot-relative position from the group each pass.
class LayoutGroup : public UiPart {
 public:
  Padding padding;
  Alignment childAlignment = Alignment::UpperLeft;

  /// Writes the placement of the active RectTransform children of `parent` inside parent.rect().
  void Arrange(RectTransform& parent);

 protected:
  LayoutGroup() noexcept : UiPart(UiPartKind::LayoutGroup) {}
  /// Places `children` (active, in sibling order) inside `inner`, the parent rectangle minus padding.
  virtual void ArrangeChildren(const std::vector<RectTransform*>& children, const Rect& inner) = 0;
  /// Puts a child at `topLeft` (offset right and down from inner's upper-left corner) with `size`.
  void Place(RectTransform& child, const Rect& inner, glm::vec2 topLeft, glm::vec2 size) const noexcept;
  /// The child's current size inside the parent being arranged.
  [[nodiscard]] glm::vec2 CurrentSize(const RectTransform& child) const noexcept;
  /// Size the child wants when the group controls it: its first graphic's preferred size.
  [[nodiscard]] static glm::vec2 PreferredSize(const RectTransform& child) noexcept;

 private:
  std::vector<RectTransform*> scratch;  // filled and emptied inside one Arrange call
  Rect parentArea;                      // the arranged parent's rectangle, during Arrange
};

/// Corner the first grid cell is in.
enum class GridCorner : std::uint8_t { UpperLeft, UpperRight, LowerLeft, LowerRight };
/// Direction the grid fills first.
enum class GridAxis : std::uint8_t { Horizontal, Vertical };
/// What fixes the grid's shape.
enum class GridConstraint : std::uint8_t { Flexible, FixedColumnCount, FixedRowCount };

/// Places children in cells of one size, row by row (or column by column), the block aligned in the
/// rectangle.
class GridLayoutGroup final : public LayoutGroup {
 public:
  glm::vec2 cellSize{100.0f};
  glm::vec2 spacing{0.0f};
  GridCorner startCorner = GridCorner::UpperLeft;
  GridAxis startAxis = GridAxis::Horizontal;
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;  ///< columns or rows for the fixed constraints

 protected:
  void ArrangeChildren(const std::vector<RectTransform*>& children, const Rect& inner) override;
};

/// Places children side by side, left to right, with spacing; optionally sizing them.
class HorizontalLayoutGroup final : public LayoutGroup {
 public:
  float spacing = 0.0f;
  bool childControlWidth = false;  ///< set children's widths (preferred width, plus a share when expanding)
  bool childControlHeight =
      false;  ///< set children's heights (the full height when expanding, else preferred)
  bool childForceExpandWidth = true;   ///< share spare width between the children
  bool childForceExpandHeight = true;  ///< with childControlHeight, stretch children to the full height

 protected:
  void ArrangeChildren(const std::vector<RectTransform*>& children, const Rect& inner) override;
};

}  // namespace engine::ui
