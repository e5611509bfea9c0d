#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>

#include "core/game/level_types.h"
#include "core/services/game_layers.h"
#include "core/services/game_tags.h"
#include "engine/events/subscription.h"
#include "engine/routine/behaviour.h"

namespace engine {
class Collider2D;
class Rigidbody2D;
}  // namespace engine

namespace dm {

/// A dropped topping: a small body carrying the id that scoring compares with the recipe.
class Topping : public engine::Behaviour {
 public:
  /// A topping never rises faster than this (units per second).
  static constexpr float kMaxRiseSpeed = 3.0f;

  int ID = 0;
  dm::eTypeTopping eTypeTopping = dm::eTypeTopping::Top;
  glm::vec2 velocity{0.0f};  ///< body velocity at the last physics step
  float maxY = 0.0f;         ///< highest upward speed seen

  /// Takes the id and switches the body's simulation on, at rest; called on every drop.
  void OnStart(int toppingId);

  void Start() override;
  void FixedUpdate() override;

 protected:
  /// The body of this object, looked up once.
  [[nodiscard]] engine::Rigidbody2D* Body();

 private:
  engine::Ref<engine::Rigidbody2D> body;
};

/// A topping that sinks to the bottom of the drink.
class ToppingBottom final : public Topping {
 public:
  bool active = false;  ///< has touched the liquid

  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
};

/// A topping that floats on the drink: held up while liquid lies under its centre.
class ToppingTop final : public Topping {
 public:
  /// Radius of the liquid probe around its centre, and the lift per unit of gravity scale.
  static constexpr float kProbeRadius = 0.1f;
  static constexpr float kLiftFactor = 10.0f;

  int state = 0;  ///< 1 once it has touched the liquid

  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 private:
  engine::Ref<engine::Rigidbody2D> rb;
  std::uint32_t liquidMask = 0;  // the game manager's liquid layers, taken at Start for every step
  engine::Subscription coverCup;
  std::array<engine::Collider2D*, 4> probeHits{};  // liquid under the centre, filled and read in one step
};

}  // namespace dm
