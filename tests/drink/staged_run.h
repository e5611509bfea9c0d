#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "core/level/component_link.h"
#include "core/level/level_links.h"
#include "drink/cup.h"
#include "drink/drink_run.h"
#include "drink/fluid_holder.h"
#include "drink/machine.h"
#include "engine/scene/component.h"

namespace drink_test {

/// The level run as the drink's parts see it, for tests below the level library: it links the parts a
/// test stages, gives the colour distance the test sets and counts what the machine reports.
class StagedRun final : public engine::Component, public dm::DrinkRun {
 public:
  engine::Ref<dm::Machine> machine;
  engine::Ref<dm::Cup> cup;
  engine::Ref<dm::FluidHolder> fluidHolder;
  dm::ComponentLink<dm::InLevelScreen> screen;
  float colourDistance = 0.0f;
  int covers = 0;
  int shakes = 0;
  std::optional<glm::vec4> mixedColour;

  void Awake() override { dm::ServiceSlot<dm::DrinkRun>::Install(*this); }

  [[nodiscard]] dm::Machine* StagedMachine() const override { return machine.Get(); }
  [[nodiscard]] dm::Cup* StagedCup() const override { return cup.Get(); }
  [[nodiscard]] dm::FluidHolder* StagedFluidHolder() const override { return fluidHolder.Get(); }
  [[nodiscard]] dm::InLevelScreen* Screen() const override { return screen.Get(); }
  [[nodiscard]] float ColourDistance() const override { return colourDistance; }
  void OnDrinkCovered(std::optional<glm::vec4> mixed) override {
    ++covers;
    mixedColour = mixed;
  }
  void OnDrinkShaken() override { ++shakes; }
};

}  // namespace drink_test
