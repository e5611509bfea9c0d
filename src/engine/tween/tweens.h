#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/tween/tween_manager.h"

namespace engine {
class Transform;
class RectTransform;
}  // namespace engine

/// Value animations on engine objects. Each returns the new tween for configuration.
namespace engine::tween {

Tween& Move(Transform& target, const glm::vec3& to, double duration);
Tween& MoveX(Transform& target, float to, double duration);
Tween& MoveY(Transform& target, float to, double duration);
Tween& LocalMove(Transform& target, const glm::vec3& to, double duration);
Tween& LocalMoveX(Transform& target, float to, double duration);
Tween& LocalMoveY(Transform& target, float to, double duration);
/// Local Euler angles in degrees, interpolated component-wise (no shortest-path wrapping).
Tween& Rotate(Transform& target, const glm::vec3& toDegrees, double duration);
Tween& Scale(Transform& target, const glm::vec3& to, double duration);
Tween& Scale(Transform& target, float to, double duration);
Tween& Size(RectTransform& target, const glm::vec2& to, double duration);
Tween& AnchorPos(RectTransform& target, const glm::vec2& to, double duration);
Tween& AnchorPosX(RectTransform& target, float to, double duration);
/// World position along the polyline start -> points..., at constant speed.
Tween& Path(Transform& target, std::vector<glm::vec3> points, double duration);
/// A float from `from` to `to` handed to `setter`; `owner` decides its life.
Tween& Value(Object& owner, float from, float to, double duration, std::function<void(float)> setter);

/// Anything with a colour: `glm::vec4 color() const` and `void SetColor(const glm::vec4&)`.
template <class T>
concept Colored = requires(T& item, const glm::vec4& c) {
  { item.color() } -> std::convertible_to<glm::vec4>;
  item.SetColor(c);
};

namespace detail {
TweenManager& Manager();
}

/// Colour (all four channels) of a coloured component.
template <Colored T>
Tween& Color(T& target, const glm::vec4& to, double duration) {
  auto from = std::make_shared<glm::vec4>();
  Ref<T> ref(target);
  return detail::Manager().Create(
      target, duration,
      [ref, from] {
        if (T* t = ref.Get()) *from = t->color();
      },
      [ref, from, to](float p) {
        if (T* t = ref.Get()) t->SetColor(*from + (to - *from) * p);
      });
}

/// Alpha of a coloured component.
template <Colored T>
Tween& Fade(T& target, float toAlpha, double duration) {
  auto from = std::make_shared<float>();
  Ref<T> ref(target);
  return detail::Manager().Create(
      target, duration,
      [ref, from] {
        if (T* t = ref.Get()) *from = t->color().a;
      },
      [ref, from, toAlpha](float p) {
        if (T* t = ref.Get()) {
          glm::vec4 c = t->color();
          c.a = *from + (toAlpha - *from) * p;
          t->SetColor(c);
        }
      });
}

}  // namespace engine::tween
