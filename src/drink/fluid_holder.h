#pragma once

#include <vector>

#include "core/game/score.h"
#include "core/services/singleton.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace dm {

class IngameManager;
class MetaballParticleClass;
class Topping;

/// The trigger area inside the cup: keeps the particles and toppings now in it and scores the drink.
class FluidHolder final : public engine::Component {
 public:
  /// Fewer particles than this score a flat kShortWaterScore for the liquid.
  static constexpr std::size_t kMinParticles = 40;
  static constexpr float kShortWaterScore = 30.0f;
  static constexpr float kDistanceDivisor = 2.35f;
  static constexpr float kLayerPenalty = 25.0f;

  std::vector<engine::Ref<MetaballParticleClass>> waterBalls;  ///< inside now, in order of entry
  std::vector<engine::Ref<Topping>> toppings;                  ///< inside now, in order of entry
  float ratioWater = 0.01f;                                    ///< divisor of the topping deviation
  float ratioTopping = 0.01f;

  /// The cup's contents as a score.
  [[nodiscard]] Score CalculateScore() const;
  /// Match of the drink with `target` in percent, 0..100.
  [[nodiscard]] float Match(const Score& target) const;
  /// Makes the contents children of the cup with their simulation off and keeps both lists as they are
  /// until ResetAll; the arguments are not used.
  void Resize(float ratio, float duration);
  /// Empties both lists; leaving the area counts again from now on.
  void ResetAll();

  /// Room for a brim-full cup, so counting the pour does not grow the lists.
  void Awake() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnTriggerExit2D(engine::Collider2D& other) override;

 private:
  void CheckTutorial();

  bool frozen = false;                  // contents held by Resize; leaving reports are ignored until ResetAll
  SingletonLink<IngameManager> ingame;  // read on every entry: cached, never created here
};

}  // namespace dm
