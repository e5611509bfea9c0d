/*
 * Lays out a canvas tree from the top down and fills the canvas's draw list. The root is stretched
 * over the screen, then each active RectTransform below gets its rectangle and position from its
 * parent's finished rectangle, so parents must come before children. World matrix, clip, alpha and
 * raycast blocking travel down by value, and each graphic is stamped with them and listed in
 * visiting order. Canvas::UpdateLayout starts the pass.
 */
#include <limits>

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mask.h"

namespace engine::ui {

// Anchors are fractions of the parent's rectangle, and the pivot picks a point between them. For a
// parent from -50 to 50, anchors 0 and 1, pivot 0.5 and an anchored x of 10, the anchors fall at
// -50 and 50 and the result is 0 + 10 = 10.
glm::vec2 PivotPositionIn(const RectTransform& child, const Rect& parentRect) noexcept {
  const glm::vec2 parentSize = parentRect.size();
  const glm::vec2 lowAnchor = parentRect.min + child.anchorMin() * parentSize;
  const glm::vec2 highAnchor = parentRect.min + child.anchorMax() * parentSize;
  return lowAnchor + (highAnchor - lowAnchor) * child.pivot() + child.anchoredPosition();
}

// The rectangle is relative to the element's own pivot: size 200 x 100 with pivot (0.5, 0) spans
// (-100, 0) to (100, 100).
Rect LocalRectIn(const RectTransform& child, const Rect& parentRect) noexcept {
  const glm::vec2 size = child.SizeIn(parentRect.size());
  return {-child.pivot() * size, (glm::vec2(1.0f) - child.pivot()) * size};
}

namespace {

// What flows down the tree while it is walked.
struct WalkState {
  glm::mat4 world{1.0f};
  Rect clip = Rect::Everything();
  float alpha = 1.0f;
  bool blocksRaycasts = true;
};

// All four corners are transformed because under rotation any of them can be the extreme one. The
// result is axis-aligned, so a rotated mask clips to its bounding box, not to its exact shape.
Rect WorldBounds(const Rect& local, const glm::mat4& world) noexcept {
  Rect bounds{glm::vec2(std::numeric_limits<float>::max()), glm::vec2(std::numeric_limits<float>::lowest())};
  for (const glm::vec2 corner :
       {local.min, local.max, glm::vec2(local.min.x, local.max.y), glm::vec2(local.max.x, local.min.y)}) {
    const glm::vec2 at(world * glm::vec4(corner, 0.0f, 1.0f));
    bounds = {glm::min(bounds.min, at), glm::max(bounds.max, at)};
  }
  return bounds;
}

}  // namespace

/// The layout pass: the one place that writes laid-out rectangles and graphic placements.
struct LayoutAccess {
  // Overwrites the root's size, x, y and scale on every pass, keeping only z. Placing the pivot at
  // its share of the screen puts the lower left corner at the parent's origin: 1080 x 1920 with a
  // centred pivot gives (540, 960).
  static void LayOutCanvas(Canvas& canvas, RectTransform& root) {
    const float scale = canvas.scaleFactor();
    const glm::vec2 size = canvas.screenPixels / scale;
    root.deltaSize = size;
    root.laidOutRect = {-root.pivotPoint * size, (glm::vec2(1.0f) - root.pivotPoint) * size};
    glm::vec3 local = root.localPosition();
    local.x = root.pivotPoint.x * canvas.screenPixels.x;
    local.y = root.pivotPoint.y * canvas.screenPixels.y;
    root.SetLocalPosition(local);
    root.SetLocalScale(glm::vec3(scale));
    root.laidOutLocal = {local.x, local.y};
    const Transform* parent = root.parent();
    WalkState state;
    state.world = (parent ? parent->LocalToWorldMatrix() : glm::mat4(1.0f)) * root.LocalMatrix();
    VisitNode(canvas, root, state);
  }

  // A direct move of the Transform since the last pass is kept by turning it into an anchored position;
  // otherwise the anchored position places the element. Children of a layout group always follow it.
  static void LayOutElement(RectTransform& element, const Rect& parentRect, bool placedByGroup) noexcept {
    // Taking the anchored position back out leaves the spot where the pivot would sit with no
    // offset.
    const glm::vec2 anchoredAt = PivotPositionIn(element, parentRect) - element.anchoredPos;
    glm::vec3 local = element.localPosition();
    // Exact comparison is intended: laidOutLocal holds the very values of the last pass, so any
    // difference means that something else moved the element.
    const bool movedDirectly = local.x != element.laidOutLocal.x || local.y != element.laidOutLocal.y;
    if (movedDirectly && !placedByGroup) {
      // If the offset-free spot is x = 100 and the element was moved directly to 130, its anchored
      // x becomes 30 and later passes keep it there.
      element.anchoredPos = glm::vec2(local.x, local.y) - anchoredAt;
    } else {
      local.x = anchoredAt.x + element.anchoredPos.x;
      local.y = anchoredAt.y + element.anchoredPos.y;
      element.SetLocalPosition(local);
    }
    element.laidOutLocal = {local.x, local.y};
    element.laidOutRect = LocalRectIn(element, parentRect);
  }

  // The state is a copy, so what one child adds never reaches its siblings. The first loop only
  // gathers parts, because a group or mask may come after a graphic in the list.
  static void VisitNode(Canvas& canvas, RectTransform& node, WalkState state) {
    const Mask* mask = nullptr;
    LayoutGroup* group = nullptr;
    bool hasGraphics = false;
    for (const Ref<UiPart>& ref : node.uiParts) {
      UiPart* part = ref.Get();
      if (!part) continue;
      switch (part->partKind()) {
        case UiPartKind::Graphic:
          hasGraphics = true;
          break;
        case UiPartKind::CanvasGroup: {
          const auto& fade = static_cast<const CanvasGroup&>(*part);
          // Nested groups multiply: 0.5 inside 0.5 leaves 0.25.
          state.alpha *= fade.alpha;
          state.blocksRaycasts = state.blocksRaycasts && fade.blocksRaycasts;
          break;
        }
        case UiPartKind::Mask:
          mask = static_cast<const Mask*>(part);
          break;
        case UiPartKind::LayoutGroup:
          group = static_cast<LayoutGroup*>(part);
          break;
      }
    }
    // Groups first, so a graphic on the same object already gets their alpha.
    for (std::size_t i = 0; hasGraphics && i < node.uiParts.size(); ++i) {
      UiPart* part = node.uiParts[i].Get();
      if (part && part->partKind() == UiPartKind::Graphic) {
        AddGraphic(canvas, static_cast<Graphic&>(*part), state, mask);
      }
    }
    // Narrowed only after this node's own graphics were added, so a mask clips its children but
    // not itself.
    if (mask) state.clip = state.clip.Intersect(WorldBounds(node.laidOutRect, state.world));
    // Runs when this node's rectangle is known and before the children are placed from it.
    if (group) group->Arrange(node);
    for (int i = 0; i < node.childCount(); ++i) {
      Transform& child = node.GetChild(i);
      // Skips the whole subtree, so its graphics are missing from the draw list and cannot be hit.
      if (!child.gameObject().activeInHierarchy()) continue;
      auto* element = dynamic_cast<RectTransform*>(&child);
      if (!element) continue;  // plain objects under a canvas are not UI
      LayOutElement(*element, node.laidOutRect, group != nullptr);
      WalkState childState = state;
      childState.world = state.world * element->LocalMatrix();
      VisitNode(canvas, *element, childState);
    }
  }

  static const Graphic* FirstGraphic(const RectTransform& element) noexcept {
    for (const Ref<UiPart>& ref : element.uiParts) {
      const UiPart* part = ref.Get();
      if (part && part->partKind() == UiPartKind::Graphic) return static_cast<const Graphic*>(part);
    }
    return nullptr;
  }

  // The order number is the list size before the append, so it equals the graphic's index. All
  // inherited values are set before Prepare runs. A hidden mask graphic is still listed, only
  // marked as not drawn.
  static void AddGraphic(Canvas& canvas, Graphic& graphic, const WalkState& state, const Mask* ownMask) {
    graphic.placement = state.world;
    graphic.clip = state.clip;
    graphic.inheritedAlpha = state.alpha;
    graphic.inheritedBlocks = state.blocksRaycasts;
    graphic.drawn = !ownMask || ownMask->showMaskGraphic;
    graphic.orderInCanvas = static_cast<int>(canvas.drawList.size());
    graphic.layoutCanvas = canvas;
    graphic.Prepare();
    canvas.drawList.push_back(graphic);
  }
};

const Graphic* FirstGraphicOf(const RectTransform& element) noexcept {
  return LayoutAccess::FirstGraphic(element);
}

void Canvas::UpdateLayout() {
  if (!isRootCanvas()) return;
  auto* root = dynamic_cast<RectTransform*>(&transform());
  if (!root) {
    if (!reportedPlainTransform) {
      log::Warn("ui", "canvas '{}' is on an object without a RectTransform; create it with CreateUiObject",
                gameObject().Name());
      reportedPlainTransform = true;
    }
    return;
  }
  // Must be emptied before the walk, which appends to it and numbers graphics by its size.
  drawList.clear();
  // The event system compares this stamp with the current frame to avoid a second layout.
  laidOutFrame = world().time().frameCount;
  LayoutAccess::LayOutCanvas(*this, *root);
}

}  // namespace engine::ui
