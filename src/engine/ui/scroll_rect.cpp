/*
 * Scrolls a content rectangle vertically inside a viewport by writing its anchored y. During a
 * drag the content is placed from the cursor's travel since the press, while Update measures the
 * speed; after release Update glides the content, springs it back or holds it at an end. Both
 * paths ask OffsetAfter how far an end is out of place. The helpers use content and viewport
 * unchecked, so Ready has to pass before they are called.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/world.h"
#include "engine/ui/layout.h"

namespace engine::ui {
namespace {

constexpr float kInsideTolerance = 0.001f;  // canvas units an edge may be off before it counts as out
constexpr float kRestingSpeed = 1.0f;       // canvas units per second below which motion stops
constexpr float kDragVelocityResponse = 10.0f;

// How far content pulled `overStretch` past an end is drawn: less and less the farther it is pulled.
float RubberDelta(float overStretch, float viewSize) noexcept {
  if (viewSize <= 0.0f) return 0.0f;
  // The result approaches viewSize but never reaches it: with a view of 1000, a pull of 200 gives
  // 1.11 here and is drawn as about 99.
  const float pulled = std::abs(overStretch) * 0.55f / viewSize + 1.0f;
  return (1.0f - 1.0f / pulled) * viewSize * (overStretch < 0.0f ? -1.0f : 1.0f);
}

// A critically damped spring toward `target` that takes about `smoothTime` seconds and never overshoots.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) noexcept {
  const float omega = 2.0f / std::max(0.0001f, smoothTime);
  const float x = omega * dt;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float pull = (velocity + omega * change) * dt;
  velocity = (velocity - omega * pull) * decay;
  float output = target + (change + pull) * decay;
  // True when the step would reach or cross the target from either side; it then lands exactly
  // there and stops.
  if ((target - current > 0.0f) == (output > target)) {
    output = target;
    velocity = 0.0f;
  }
  return output;
}

}  // namespace

RectTransform* ScrollRect::ViewportRect() const noexcept {
  if (RectTransform* given = viewport.Get()) return given;
  return dynamic_cast<RectTransform*>(&transform());
}

bool ScrollRect::Ready() const {
  const RectTransform* view = ViewportRect();
  const RectTransform* list = content.Get();
  if (view && list && list->parent() == view) return true;
  // Logged once per component, because this runs every frame. A list with no content at all stays
  // silent.
  if (list && !reportedBadContent) {
    log::Warn("ui", "scroll list '{}' needs its content as a direct child of its viewport",
              gameObject().Name());
    reportedBadContent = true;
  }
  return false;
}

ScrollRect::Span ScrollRect::ContentSpan() const noexcept {
  const Rect& view = ViewportRect()->rect();
  const float pivotY = PivotPositionIn(*content, view).y;
  const Rect local = LocalRectIn(*content, view);
  return {pivotY + local.min.y, pivotY + local.max.y};
}

// Returns the correction that brings the content back after a move by `moveBy`: positive is up,
// negative is down, 0 means nothing to correct. With a view from -50 to 50 and content from -260
// to 40, the top is 10 too low and the result is 10.
float ScrollRect::OffsetAfter(float moveBy) const noexcept {
  if (movementType == MovementType::Unrestricted) return 0.0f;
  Span span = ContentSpan();
  span.min += moveBy;
  span.max += moveBy;
  const Rect& view = ViewportRect()->rect();
  const float shortBy = view.height() - (span.max - span.min);
  if (shortBy > 0.0f) {
    // Content shorter than the view rests where its pivot puts it.
    const float pivotY = content->pivot().y;
    // Pads the span to the view's height. Content 60 tall in a view of 100 with pivot 1 gets all
    // 40 below it, so it rests at the top.
    span.min -= shortBy * pivotY;
    span.max += shortBy * (1.0f - pivotY);
  }
  const float belowTop = view.max.y - span.max;
  const float aboveBottom = view.min.y - span.min;
  if (belowTop > kInsideTolerance) return belowTop;
  if (aboveBottom < -kInsideTolerance) return aboveBottom;
  return 0.0f;
}

bool ScrollRect::LocalCursor(glm::vec2 screenPoint, glm::vec2& local) const noexcept {
  const glm::mat4 toWorld = ViewportRect()->LocalToWorldMatrix();
  // A flattened viewport, such as one scaled to zero, has no inverse; the drag then does not start
  // or skips this event.
  if (std::abs(glm::determinant(toWorld)) < 1e-12f) return false;
  local = glm::vec2(glm::inverse(toWorld) * glm::vec4(screenPoint, 0.0f, 1.0f));
  return true;
}

void ScrollRect::SetContentY(float anchoredY) const noexcept {
  glm::vec2 position = content->anchoredPosition();
  position.y = anchoredY;
  content->SetAnchoredPosition(position);
}

float ScrollRect::verticalNormalizedPosition() const {
  if (!Ready()) return 0.0f;
  const Span span = ContentSpan();
  const Rect& view = ViewportRect()->rect();
  const float hidden = (span.max - span.min) - view.height();
  // Nothing is hidden, so there is no range to divide by; the answer is one end or the other.
  if (hidden <= 0.0f) return view.min.y > span.min ? 1.0f : 0.0f;
  return (view.min.y - span.min) / hidden;
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
  if (!Ready()) return;
  const Span span = ContentSpan();
  const Rect& view = ViewportRect()->rect();
  const float hidden = (span.max - span.min) - view.height();
  const float wantedMin = view.min.y - std::clamp(value, 0.0f, 1.0f) * hidden;
  SetContentY(content->anchoredPosition().y + (wantedMin - span.min));
  speed = 0.0f;
  // Keeps an Update during a drag from measuring this jump as finger speed.
  previousY = content->anchoredPosition().y;
}

void ScrollRect::OnBeginDrag(const PointerEventData& event) {
  if (event.button != PointerButton::Primary || !Ready()) return;
  if (!LocalCursor(event.position, dragStartCursor)) return;
  dragStartContentY = content->anchoredPosition().y;
  dragging = true;
}

void ScrollRect::OnDrag(const PointerEventData& event) {
  glm::vec2 cursor;
  if (!dragging || !Ready() || !LocalCursor(event.position, cursor)) return;
  // Measured from the start of the drag, not from the last event, so the rubber stretch already
  // applied does not feed into the next position.
  float wanted = dragStartContentY + (cursor.y - dragStartCursor.y);
  const float offset = OffsetAfter(wanted - content->anchoredPosition().y);
  wanted += offset;
  if (movementType == MovementType::Elastic && offset != 0.0f) {
    // The offset points back inside, so subtracting part of it lets the content hang out past the
    // end it was pulled over.
    wanted -= RubberDelta(offset, ViewportRect()->rect().height());
  }
  SetContentY(wanted);
}

void ScrollRect::OnEndDrag(const PointerEventData& /*event*/) {
  dragging = false;
}

void ScrollRect::OnDisable() {
  dragging = false;
  speed = 0.0f;
}

void ScrollRect::Update() {
  if (!Ready()) return;
  const float dt = world().time().unscaledDeltaTime;
  // Also guards the division by dt below.
  if (dt <= 0.0f) return;
  const float currentY = content->anchoredPosition().y;
  const float offset = OffsetAfter(0.0f);
  if (!dragging && (offset != 0.0f || speed != 0.0f)) {
    float y = currentY;
    if (movementType == MovementType::Elastic && offset != 0.0f) {
      // The spring keeps its own velocity to the end; cutting it short would leave a slow creep.
      y = SmoothDamp(y, y + offset, speed, elasticity, dt);
    } else if (inertia) {
      // Raising to dt makes the glide independent of frame rate: at 0.135, half a second leaves
      // about 37% of the speed.
      speed *= std::pow(decelerationRate, dt);
      if (std::abs(speed) < kRestingSpeed) speed = 0.0f;
      y += speed * dt;
    } else {
      speed = 0.0f;
    }
    if (movementType == MovementType::Clamped) {
      // OffsetAfter expects a move relative to where the content is now, not a position.
      const float clampBy = OffsetAfter(y - currentY);
      if (clampBy != 0.0f) speed = 0.0f;
      y += clampBy;
    }
    SetContentY(y);
  }
  if (dragging && inertia) {
    const float measured = (content->anchoredPosition().y - previousY) / dt;
    // Blends toward the newest movement, 20% of the way for a 0.02 s frame, so holding the finger
    // still before release fades the glide out.
    speed += (measured - speed) * std::min(1.0f, dt * kDragVelocityResponse);
  }
  previousY = content->anchoredPosition().y;
}

}  // namespace engine::ui
