#pragma once

#include <glm/glm.hpp>
#include <optional>

#include "core/services/service_slot.h"

namespace dm {

class Cup;
class FluidHolder;
class InLevelScreen;
class Machine;

/// The level run as the drink's parts reach it. The run stages the parts from the library above drink
/// and installs itself as ServiceSlot<DrinkRun>; without a run the parts keep to themselves.
class DrinkRun {
 public:
  /// The staged set-up; each is null when it is gone or was never staged.
  [[nodiscard]] virtual Machine* StagedMachine() const = 0;
  [[nodiscard]] virtual Cup* StagedCup() const = 0;
  [[nodiscard]] virtual FluidHolder* StagedFluidHolder() const = 0;
  /// The in-level screen that shows the tutorial hints, or null.
  [[nodiscard]] virtual InLevelScreen* Screen() const = 0;
  /// How far the poured colour is from the recipe's, in 0..255 steps per channel.
  [[nodiscard]] virtual float ColourDistance() const = 0;
  /// The lid is on; `mixed` is the colour the liquid mixed to (none when nothing could be mixed).
  virtual void OnDrinkCovered(std::optional<glm::vec4> mixed) = 0;
  /// The shaking is over: the run scores the drink and hands it on.
  virtual void OnDrinkShaken() = 0;

 protected:
  ~DrinkRun() = default;
};

/// The installed run while it lives, else null.
[[nodiscard]] inline DrinkRun* CurrentDrinkRun() noexcept {
  return ServiceSlot<DrinkRun>::Get();
}

}  // namespace dm
