/*
 * Positions the active children of a UI object in a grid or in a single row. Arrange collects the
 * children and the parent's rectangle, then a derived group computes sizes and offsets and passes
 * each child to Place, which writes its anchors, size and position. Offsets are measured right and
 * down from the upper-left corner of the padded area, while rectangles have y up; Place does the
 * conversion. The collected list and parent rectangle are working state of one Arrange call, so
 * the helpers that read them belong inside it.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

namespace engine::ui {
namespace {

constexpr float kFitTolerance = 0.001f;  // a row that fits exactly is not lost to rounding

// Rounds up for a positive count and divisor: 7 children at 3 per line need (7 + 2) / 3 = 3 lines.
int CeilDiv(int count, int per) noexcept {
  return (count + per - 1) / per;
}

}  // namespace

void LayoutGroup::Arrange(RectTransform& parent) {
  scratch.clear();
  for (int i = 0; i < parent.childCount(); ++i) {
    Transform& child = parent.GetChild(i);
    // Inactive children are left out entirely, so they take no cell and leave no gap.
    if (!child.gameObject().activeInHierarchy()) continue;
    if (auto* rect = dynamic_cast<RectTransform*>(&child)) scratch.push_back(rect);
  }
  // Derived groups can therefore count on at least one child; they divide by the count and use it
  // as an upper bound for std::clamp.
  if (scratch.empty()) return;
  // Must be set before ArrangeChildren, because Place and CurrentSize read it.
  parentArea = parent.rect();
  Rect inner = parentArea;
  inner.min += glm::vec2(padding.left, padding.bottom);
  inner.max -= glm::vec2(padding.right, padding.top);
  ArrangeChildren(scratch, inner);
  scratch.clear();
}

void LayoutGroup::Place(RectTransform& child, const Rect& inner, glm::vec2 topLeft,
                        glm::vec2 size) const noexcept {
  const glm::vec2 pivot = child.pivot();
  // With inner (0, 0) to (300, 200), topLeft (10, 20), size 100x50 and a centred pivot, this gives
  // (60, 155). If the parent has the same rectangle, the anchored position is (60, -45).
  const glm::vec2 pivotAt(inner.min.x + topLeft.x + pivot.x * size.x,
                          inner.max.y - topLeft.y - (1.0f - pivot.y) * size.y);
  // Anchored at the parent's upper-left corner, so the numbers read like the placement.
  const glm::vec2 upperLeft(parentArea.min.x, parentArea.max.y);
  child.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
  child.SetSizeDelta(size);
  child.SetAnchoredPosition(pivotAt - upperLeft);
}

glm::vec2 LayoutGroup::CurrentSize(const RectTransform& child) const noexcept {
  // Measured against the whole parent rectangle, not the padded one, as the anchors refer to the
  // parent.
  return child.SizeIn(parentArea.size());
}

glm::vec2 LayoutGroup::PreferredSize(const RectTransform& child) noexcept {
  const Graphic* graphic = FirstGraphicOf(child);
  // A child without a graphic counts as zero, so a controlled width is then just its share of the
  // spare space.
  return graphic ? graphic->preferredSize() : glm::vec2(0.0f);
}

void GridLayoutGroup::ArrangeChildren(const std::vector<RectTransform*>& children, const Rect& inner) {
  const int count = static_cast<int>(children.size());
  int fixedCount = constraintCount;
  if (constraint != GridConstraint::Flexible && fixedCount < 1) {
    log::Warn("ui", "grid '{}' has constraintCount {}; using 1", gameObject().Name(), constraintCount);
    fixedCount = 1;
  }
  const glm::vec2 pitch = cellSize + spacing;
  const auto fitting = [&](int axis) {
    // Cells that do not advance have no limit on this axis, and a zero pitch could not be divided
    // by.
    if (pitch[axis] <= 0.0f) return count;
    // n cells need only n - 1 gaps, so one spacing is added to the span first: (320 + 10) / 110
    // fits 3 cells of 100 with gaps of 10.
    return std::max(
        1, static_cast<int>(std::floor((inner.size()[axis] + spacing[axis] + kFitTolerance) / pitch[axis])));
  };
  int columns = 0;
  int rows = 0;
  if (constraint == GridConstraint::FixedColumnCount) {
    columns = fixedCount;
    rows = CeilDiv(count, columns);
  } else if (constraint == GridConstraint::FixedRowCount) {
    rows = fixedCount;
    columns = CeilDiv(count, rows);
  } else {
    columns = fitting(0);
    rows = fitting(1);
  }

  const bool rowsFirst = startAxis == GridAxis::Horizontal;
  const int perLine = rowsFirst ? columns : rows;
  // Capped by what the children can fill, so a short grid is aligned by its real extent: two
  // children with room for three columns form a block two wide.
  const int usedColumns =
      rowsFirst ? std::clamp(columns, 1, count) : std::clamp(columns, 1, CeilDiv(count, perLine));
  const int usedRows = rowsFirst ? std::clamp(rows, 1, CeilDiv(count, perLine)) : std::clamp(rows, 1, count);
  const glm::vec2 used(static_cast<float>(usedColumns), static_cast<float>(usedRows));
  const glm::vec2 block = used * cellSize + (used - 1.0f) * spacing;
  // A block larger than the area makes this negative, and the alignment then decides which side it
  // overflows.
  const glm::vec2 start = (inner.size() - block) * AlignmentFraction(childAlignment);

  const bool fromRight = startCorner == GridCorner::UpperRight || startCorner == GridCorner::LowerRight;
  const bool fromBottom = startCorner == GridCorner::LowerLeft || startCorner == GridCorner::LowerRight;
  for (int i = 0; i < count; ++i) {
    // With 3 per line, child 5 lands in column 2, row 1 when filling rows, and in column 1, row 2
    // when filling columns.
    int column = rowsFirst ? i % perLine : i / perLine;
    int row = rowsFirst ? i / perLine : i % perLine;
    if (fromRight) column = usedColumns - 1 - column;
    if (fromBottom) row = usedRows - 1 - row;
    const glm::vec2 cell(static_cast<float>(column), static_cast<float>(row));
    Place(*children[static_cast<std::size_t>(i)], inner, start + cell * pitch, cellSize);
  }
}

void HorizontalLayoutGroup::ArrangeChildren(const std::vector<RectTransform*>& children, const Rect& inner) {
  const auto widthOf = [&](const RectTransform& child) {
    return childControlWidth ? PreferredSize(child).x : CurrentSize(child).x;
  };
  const auto heightOf = [&](const RectTransform& child) {
    // childForceExpandHeight has no effect unless the group controls the height.
    if (!childControlHeight) return CurrentSize(child).y;
    return childForceExpandHeight ? inner.height() : PreferredSize(child).y;
  };
  const float count = static_cast<float>(children.size());
  float natural = spacing * (count - 1.0f);
  for (const RectTransform* child : children) natural += widthOf(*child);
  const float spare = inner.width() - natural;
  // Two children of 100 with spacing 20 in a width of 300 leave 80 spare, so each slot grows by
  // 40. When the row is too long the share is 0, and no child is shrunk.
  const float share = childForceExpandWidth && spare > 0.0f ? spare / count : 0.0f;
  const glm::vec2 align = AlignmentFraction(childAlignment);

  float x = (inner.width() - (natural + share * count)) * align.x;
  for (RectTransform* child : children) {
    const float slot = widthOf(*child) + share;
    // Without width control the child keeps its own width, and the share becomes empty space
    // inside its slot.
    const float width = childControlWidth ? slot : widthOf(*child);
    const float height = heightOf(*child);
    // An expanded slot wider than its child keeps the child aligned inside it.
    const glm::vec2 topLeft(x + (slot - width) * align.x, (inner.height() - height) * align.y);
    Place(*child, inner, topLeft, {width, height});
    x += slot + spacing;
  }
}

}  // namespace engine::ui
