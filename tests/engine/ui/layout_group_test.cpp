/*
 * Checks where grid and horizontal layout groups put their children and how large they make them.
 * MakeChildren builds a centred parent with image children and remembers that parent; the test
 * adds a group to it, runs UpdateLayout and reads the children's world corners back through
 * TopLeftOf and SizeOf. Positions are measured against the latest parent only, so one batch has to
 * be checked before the next is made. Both tables of cases share one canvas and switch each parent
 * off when its case is done.
 */
#include "engine/ui/layout_group.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/rect_transform.h"
#include "engine/ui/image.h"
#include "ui_scene.h"

namespace {
using engine::RectTransform;
using engine::ui::Alignment;
using engine::ui::GridAxis;
using engine::ui::GridConstraint;
using engine::ui::GridCorner;
using engine::ui::GridLayoutGroup;
using engine::ui::HorizontalLayoutGroup;
using engine::ui::Image;

class LayoutGroups : public ui_test::UiScene {
 protected:
  // A parent of `size` at the canvas centre with `count` image children of `childSize`.
  std::vector<Image*> MakeChildren(engine::ui::Canvas& canvas, const std::string& name, glm::vec2 size,
                                   int count, glm::vec2 childSize) {
    parent = &Element(name, canvas.transform(), {0, 0}, size);
    std::vector<Image*> children;
    for (int i = 0; i < count; ++i) {
      children.push_back(&ImageElement(name + std::to_string(i), *parent, {0, 0}, childSize));
    }
    return children;
  }
  // A child's upper-left corner measured right and down from the parent's upper-left corner.
  glm::vec2 TopLeftOf(const Image& child) const {
    // Worked out from the size alone, which holds only for an unscaled parent centred on (540,
    // 960): 400 x 300 gives (340, 1110).
    const glm::vec2 parentTopLeft(540 - parent->rect().width() / 2, 960 + parent->rect().height() / 2);
    const glm::vec3 corner = child.WorldCorners()[3];
    return {corner.x - parentTopLeft.x, parentTopLeft.y - corner.y};
  }
  glm::vec2 SizeOf(const Image& child) const {
    const auto corners = child.WorldCorners();
    return glm::vec2(corners[2] - corners[0]);
  }
  static void ExpectNear(glm::vec2 actual, glm::vec2 expected, const std::string& label) {
    EXPECT_NEAR(actual.x, expected.x, 1e-2) << label;
    EXPECT_NEAR(actual.y, expected.y, 1e-2) << label;
  }

  RectTransform* parent = nullptr;
};

TEST_F(LayoutGroups, GridFillsCellsFromItsStartCornerAlongItsStartAxis) {
  struct Case {
    const char* label;
    GridCorner corner;
    GridAxis axis;
    // Flexible picks the column count from the width: three cells take 3 * 100 + 2 * 10 = 320 of
    // the 400, while a fourth would need 430.
    GridConstraint constraint;
    int constraintCount;
    Alignment alignment;
    // Columns and rows count from the upper left whatever the start corner is. From the upper
    // right in two columns the first child is thus at (1, 0), and from the lower left, with five
    // children in three rows, at (0, 2).
    std::vector<glm::vec2> cells;  // (column, row) of each of the five children
    // Alignment moves the block as a whole. Two columns and three rows measure 210 x 170, so
    // centring leaves (95, 65); three columns and two rows measure 320 x 110, and lower right
    // leaves (80, 190).
    glm::vec2 blockOffset;         // of cell (0, 0) from the padded upper-left corner
  };
  // 400 x 300 parent, five 100 x 50 cells with 10 x 10 spacing.
  const Case cases[] = {
      {"flexible fits three a row",
       GridCorner::UpperLeft,
       GridAxis::Horizontal,
       GridConstraint::Flexible,
       0,
       Alignment::UpperLeft,
       {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}},
       {0, 0}},
      {"two columns",
       GridCorner::UpperLeft,
       GridAxis::Horizontal,
       GridConstraint::FixedColumnCount,
       2,
       Alignment::UpperLeft,
       {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}},
       {0, 0}},
      {"two rows filled down first",
       GridCorner::UpperLeft,
       GridAxis::Vertical,
       GridConstraint::FixedRowCount,
       2,
       Alignment::UpperLeft,
       {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}},
       {0, 0}},
      {"from the upper right",
       GridCorner::UpperRight,
       GridAxis::Horizontal,
       GridConstraint::FixedColumnCount,
       2,
       Alignment::UpperLeft,
       {{1, 0}, {0, 0}, {1, 1}, {0, 1}, {1, 2}},
       {0, 0}},
      {"from the lower left",
       GridCorner::LowerLeft,
       GridAxis::Horizontal,
       GridConstraint::FixedColumnCount,
       2,
       Alignment::UpperLeft,
       {{0, 2}, {1, 2}, {0, 1}, {1, 1}, {0, 0}},
       {0, 0}},
      {"centred block",
       GridCorner::UpperLeft,
       GridAxis::Horizontal,
       GridConstraint::FixedColumnCount,
       2,
       Alignment::MiddleCenter,
       {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}},
       {(400 - 210) / 2.0f, (300 - 170) / 2.0f}},
      {"lower-right aligned",
       GridCorner::UpperLeft,
       GridAxis::Horizontal,
       GridConstraint::FixedColumnCount,
       3,
       Alignment::LowerRight,
       {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}},
       {400 - 320, 300 - 110}},
  };
  auto& canvas = MakeCanvas();
  for (const Case& c : cases) {
    const std::vector<Image*> children = MakeChildren(canvas, c.label, {400, 300}, 5, {30, 30});
    auto& grid = parent->gameObject().AddComponent<GridLayoutGroup>();
    grid.cellSize = {100, 50};
    grid.spacing = {10, 10};
    grid.startCorner = c.corner;
    grid.startAxis = c.axis;
    grid.constraint = c.constraint;
    grid.constraintCount = c.constraintCount;
    grid.childAlignment = c.alignment;
    canvas.UpdateLayout();
    for (std::size_t i = 0; i < children.size(); ++i) {
      const std::string label = std::string(c.label) + ", child " + std::to_string(i);
      // Cells repeat every 110 x 60, a cell plus its spacing. Child 4 of the centred block, in
      // cell (0, 2), is expected at (95, 65 + 120) = (95, 185).
      ExpectNear(TopLeftOf(*children[i]), c.blockOffset + c.cells[i] * glm::vec2(110, 60), label);
      ExpectNear(SizeOf(*children[i]), {100, 50}, label);
    }
    parent->gameObject().SetActive(false);
  }
}

TEST_F(LayoutGroups, GridSkipsInactiveChildrenAndKeepsItsPadding) {
  auto& canvas = MakeCanvas();
  const std::vector<Image*> children = MakeChildren(canvas, "grid", {400, 300}, 3, {30, 30});
  auto& grid = parent->gameObject().AddComponent<GridLayoutGroup>();
  grid.cellSize = {100, 50};
  grid.padding = {20, 0, 15, 0};
  // An inactive child leaves no gap: child 1 moves into the first cell, 20 from the left and 15
  // down. Child 2 follows one cell width later at 120, as no spacing was set.
  children[0]->gameObject().SetActive(false);
  canvas.UpdateLayout();
  ExpectNear(TopLeftOf(*children[1]), {20, 15}, "first active child takes the first cell");
  ExpectNear(TopLeftOf(*children[2]), {120, 15}, "second active child");
}

TEST_F(LayoutGroups, HorizontalRowSpacesAlignsAndSizesItsChildren) {
  struct Case {
    const char* label;
    // Control lets the row set a child's size; force-expand hands out spare room. Without control
    // the room goes to the slots and the children keep their size.
    bool controlWidth, controlHeight, expandWidth, expandHeight;
    bool spritePreferredSizes;
    Alignment alignment;
    std::vector<float> x;  // left edge of each child from the parent's left
    std::vector<glm::vec2> sizes;
    float top;  // of the first child, from the parent's top
  };
  // 600 x 100 parent, children 100, 150 and 50 wide and 40 high, spacing 10.
  const float share = (600 - 320) / 3.0f;
  // Two ways to split 600. share is what each slot gains after the children's 300 and two gaps of
  // 10, 280 / 3 or about 93.3. equal ignores the children's sizes and splits 580 in three, about
  // 193.3.
  const float equal = (600 - 20) / 3.0f;
  // Centred, the 320-wide row starts at (600 - 320) / 2 = 140. Spread slots put the second child
  // at 100 + 93.3 + 10 = 203.3 though it stays 150 wide. In the last case height is controlled but
  // not expanded, so it stays at the preferred 40 and lower alignment puts the top at 60.
  const Case cases[] = {
      {"packed left",
       false,
       false,
       false,
       false,
       false,
       Alignment::UpperLeft,
       {0, 110, 270},
       {{100, 40}, {150, 40}, {50, 40}},
       0},
      {"packed centre",
       false,
       false,
       false,
       false,
       false,
       Alignment::MiddleCenter,
       {140, 250, 410},
       {{100, 40}, {150, 40}, {50, 40}},
       30},
      {"spread slots",
       false,
       false,
       true,
       true,
       false,
       Alignment::UpperLeft,
       {0, 100 + share + 10, 100 + 150 + 2 * share + 20},
       {{100, 40}, {150, 40}, {50, 40}},
       0},
      {"controlled without preferences share equally",
       true,
       true,
       true,
       true,
       false,
       Alignment::UpperLeft,
       {0, equal + 10, 2 * equal + 20},
       {{equal, 100}, {equal, 100}, {equal, 100}},
       0},
      {"controlled grows preferred widths",
       true,
       true,
       true,
       false,
       true,
       Alignment::LowerLeft,
       {0, 100 + share + 10, 250 + 2 * share + 20},
       {{100 + share, 40}, {150 + share, 40}, {50 + share, 40}},
       60},
  };
  auto& canvas = MakeCanvas();
  const glm::vec2 widths[] = {{100, 40}, {150, 40}, {50, 40}};
  for (const Case& c : cases) {
    std::vector<Image*> children = MakeChildren(canvas, c.label, {600, 100}, 3, {0, 0});
    for (std::size_t i = 0; i < children.size(); ++i) {
      auto& rect = static_cast<RectTransform&>(children[i]->transform());
      rect.SetSizeDelta(widths[i]);
      // The sprite is passed directly, so no sprite source is needed; its pixel size serves as the
      // child's preferred size.
      if (c.spritePreferredSizes) children[i]->SetSprite(engine::ui::SpriteInfo{1, widths[i]});
    }
    auto& row = parent->gameObject().AddComponent<HorizontalLayoutGroup>();
    row.spacing = 10;
    row.childControlWidth = c.controlWidth;
    row.childControlHeight = c.controlHeight;
    row.childForceExpandWidth = c.expandWidth;
    row.childForceExpandHeight = c.expandHeight;
    row.childAlignment = c.alignment;
    for (int pass = 0; pass < 2; ++pass) {
      canvas.UpdateLayout();  // a second pass must not feed the first one's sizes back
      for (std::size_t i = 0; i < children.size(); ++i) {
        const std::string label =
            std::string(c.label) + ", child " + std::to_string(i) + ", pass " + std::to_string(pass);
        EXPECT_NEAR(TopLeftOf(*children[i]).x, c.x[i], 1e-2) << label;
        ExpectNear(SizeOf(*children[i]), c.sizes[i], label);
      }
      EXPECT_NEAR(TopLeftOf(*children[0]).y, c.top, 1e-2) << c.label;
    }
    parent->gameObject().SetActive(false);
  }
}

}  // namespace
