/*
 * Builds animations as callback pairs handed to the tween manager of the current world: a begin
 * callback records the start value, and an apply callback turns progress p into a value and writes
 * it to the target. The Transform and RectTransform tweens go through one shared helper, while
 * Path and Value supply their own callbacks. State that both callbacks need sits in a shared heap
 * object, so begin has to run before apply. The callbacks hold the target through a Ref and check
 * it on every call, so a vanished target is skipped.
 */
#include "engine/tween/tweens.h"

#include <memory>

#include "engine/scene/rect_transform.h"
#include "engine/scene/world.h"

namespace engine::tween {

// Looked up at each call, so a tween is registered with whichever world is current when it is
// created.
TweenManager& detail::Manager() {
  return World::Current().tweens();
}

namespace {

// Shared shape of every tween here: read a start value, lerp to `to`, write it back.
template <class Target, class Value, class Get, class Set>
Tween& Lerp(Target& target, const Value& to, double duration, Get get, Set set) {
  // Both callbacks must see the same storage: a value captured by copy would leave apply with its
  // own, never updated start. It is filled in begin rather than here, so changes made to the
  // target before begin runs still count.
  auto from = std::make_shared<Value>();
  Ref<Target> ref(target);
  return detail::Manager().Create(
      target, duration,
      [ref, from, get] {
        if (Target* t = ref.Get()) *from = get(*t);
      },
      [ref, from, to, set](float p) {
        // p is not clamped, so an overshooting p goes past the end: from 2 to 10, p = 0.25 gives 4
        // and p = 1.5 gives 14.
        if (Target* t = ref.Get()) set(*t, *from + (to - *from) * p);
      });
}

}  // namespace

Tween& Move(Transform& target, const glm::vec3& to, double duration) {
  return Lerp(
      target, to, duration, [](Transform& t) { return t.position(); },
      [](Transform& t, const glm::vec3& v) { t.SetPosition(v); });
}

Tween& MoveX(Transform& target, float to, double duration) {
  return Lerp(
      target, to, duration, [](Transform& t) { return t.position().x; },
      [](Transform& t, float x) {
        // The other two axes are read afresh at each step, so a MoveX and a MoveY can run on one
        // target together without undoing each other.
        t.SetPosition({x, t.position().y, t.position().z});
      });
}

Tween& MoveY(Transform& target, float to, double duration) {
  return Lerp(
      target, to, duration, [](Transform& t) { return t.position().y; },
      [](Transform& t, float y) {
        t.SetPosition({t.position().x, y, t.position().z});
      });
}

Tween& LocalMove(Transform& target, const glm::vec3& to, double duration) {
  return Lerp(
      target, to, duration, [](Transform& t) { return t.localPosition(); },
      [](Transform& t, const glm::vec3& v) { t.SetLocalPosition(v); });
}

Tween& LocalMoveX(Transform& target, float to, double duration) {
  return Lerp(
      target, to, duration, [](Transform& t) { return t.localPosition().x; },
      [](Transform& t, float x) {
        // Only x is blended; local y and z keep whatever values they have at this step.
        t.SetLocalPosition({x, t.localPosition().y, t.localPosition().z});
      });
}

Tween& LocalMoveY(Transform& target, float to, double duration) {
  return Lerp(
      target, to, duration, [](Transform& t) { return t.localPosition().y; },
      [](Transform& t, float y) {
        t.SetLocalPosition({t.localPosition().x, y, t.localPosition().z});
      });
}

// Because each angle is blended as a plain number, going from 350 to 10 passes through 180 at the
// halfway point instead of crossing 360.
Tween& Rotate(Transform& target, const glm::vec3& toDegrees, double duration) {
  return Lerp(
      target, toDegrees, duration, [](Transform& t) { return t.localEulerAngles(); },
      [](Transform& t, const glm::vec3& v) { t.SetLocalEulerAngles(v); });
}

Tween& Scale(Transform& target, const glm::vec3& to, double duration) {
  return Lerp(
      target, to, duration, [](Transform& t) { return t.localScale(); },
      [](Transform& t, const glm::vec3& v) { t.SetLocalScale(v); });
}

// The start is still read per axis, so an uneven scale evens out on the way: (1, 2, 1) towards 3
// is (2, 2.5, 2) at half progress.
Tween& Scale(Transform& target, float to, double duration) {
  return Scale(target, glm::vec3(to), duration);
}

Tween& Size(RectTransform& target, const glm::vec2& to, double duration) {
  return Lerp(
      target, to, duration, [](RectTransform& t) { return t.sizeDelta(); },
      [](RectTransform& t, const glm::vec2& v) { t.SetSizeDelta(v); });
}

Tween& AnchorPos(RectTransform& target, const glm::vec2& to, double duration) {
  return Lerp(
      target, to, duration, [](RectTransform& t) { return t.anchoredPosition(); },
      [](RectTransform& t, const glm::vec2& v) { t.SetAnchoredPosition(v); });
}

Tween& AnchorPosX(RectTransform& target, float to, double duration) {
  return Lerp(
      target, to, duration, [](RectTransform& t) { return t.anchoredPosition().x; },
      [](RectTransform& t, float x) {
        // Keeps the current y, so something else may animate it meanwhile.
        t.SetAnchoredPosition({x, t.anchoredPosition().y});
      });
}

Tween& Path(Transform& target, std::vector<glm::vec3> points, double duration) {
  struct Route {
    std::vector<glm::vec3> points;
    std::vector<float> lengths;  // cumulative, lengths[i] = distance from the start to points[i]
  };
  // Shared and filled in by begin, which needs the target's position at that moment to measure the
  // route.
  auto route = std::make_shared<Route>();
  route->points = std::move(points);
  Ref<Transform> ref(target);
  return detail::Manager().Create(
      target, duration,
      [ref, route] {
        Transform* t = ref.Get();
        if (!t) return;
        // The start becomes points[0], so the caller's points move up by one index. Begin must run
        // just once per tween, since a second run would prepend another start.
        route->points.insert(route->points.begin(), t->position());
        // For a start at (0,0,0) and points (3,0,0) and (3,4,0), lengths becomes 0, 3, 7.
        route->lengths.assign(1, 0.0f);
        for (std::size_t i = 1; i < route->points.size(); ++i) {
          route->lengths.push_back(route->lengths.back() +
                                   glm::length(route->points[i] - route->points[i - 1]));
        }
      },
      [ref, route](float p) {
        Transform* t = ref.Get();
        if (!t || route->points.empty()) return;
        const float total = route->lengths.back();
        // An empty list from the caller leaves only the start point, and then there is no
        // points[1] to index below. A zero total means that all points coincide.
        if (route->points.size() == 1 || total <= 0.0f) {
          t->SetPosition(route->points.back());
          return;
        }
        // Unlike the plain lerps, an overshooting p stops at the ends of the route.
        const float along = std::clamp(p, 0.0f, 1.0f) * total;
        // Finds the first segment whose end lies at or beyond the distance, stopping at the last
        // one. With lengths 0, 3, 7 and p = 0.5, along is 3.5, so seg is 2, local is 0.5 / 4 =
        // 0.125 and the position is (3, 0.5, 0).
        std::size_t seg = 1;
        while (seg + 1 < route->points.size() && route->lengths[seg] < along) ++seg;
        const float segLength = route->lengths[seg] - route->lengths[seg - 1];
        // Repeated points give a segment of zero length; using 1 avoids dividing by zero.
        const float local = segLength > 0.0f ? (along - route->lengths[seg - 1]) / segLength : 1.0f;
        t->SetPosition(route->points[seg - 1] + (route->points[seg] - route->points[seg - 1]) * local);
      });
}

// There is no begin callback because the start is given. Only the owner is checked before a call,
// so anything else the setter refers to must live as long as the owner.
Tween& Value(Object& owner, float from, float to, double duration, std::function<void(float)> setter) {
  Ref<Object> ref(owner);
  return detail::Manager().Create(owner, duration, {}, [ref, from, to, setter = std::move(setter)](float p) {
    if (ref) setter(from + (to - from) * p);
  });
}

}  // namespace engine::tween
