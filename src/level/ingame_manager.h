#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>

#include "core/level/component_link.h"
#include "core/level/level_links.h"
#include "core/services/singleton.h"
#include "drink/drink_run.h"
#include "engine/events/subscription.h"
#include "engine/scene/owned_callback.h"

namespace engine {
class Transform;
}

namespace dm {

class Cup;
class FluidHolder;
class Machine;

/// Stages one level run: brings the machine, table and cup in and out, carries the cup to the customer
/// and holds the colours and the match that decide the level. The drink's parts and the game manager
/// sit below this library and reach the run through DrinkRun and LevelStaging.
class IngameManager final : public Singleton<IngameManager>, public DrinkRun, public LevelStaging {
 public:
  // Staging positions (local, scene units) and durations (seconds).
  static constexpr glm::vec3 kMachineHidden{0.0f, 12.6f, 0.0f};
  static constexpr float kMachinePlayingY = 4.72f;
  static constexpr glm::vec3 kTableHidden{0.0f, -20.0f, 0.0f};
  static constexpr float kTablePlayingY = -11.55f;
  static constexpr glm::vec3 kCupStart{-1.0f, 0.0f, 0.0f};
  static constexpr float kEnterSeconds = 0.25f;
  static constexpr float kLeaveSeconds = 0.5f;
  static constexpr float kHandOverSeconds = 1.0f;
  static constexpr float kHandOverScale = 0.3f;
  /// The lowest result that wins.
  static constexpr float kWinResult = 80.0f;

  engine::Ref<engine::Transform> tableTF;
  int currentID = 0;
  float result = 0.0f;
  engine::Ref<Machine> machine;
  engine::Ref<Cup> cup;
  engine::Ref<FluidHolder> fluidHolder;
  glm::vec4 targetColor{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec4 currentColor{0.0f, 0.0f, 0.0f, 1.0f};

  /// The screens and scenes the run hands over to; each may be absent (the run skips that step).
  ComponentLink<InLevelScreen> ingameMenu;
  ComponentLink<CustomerScenes> cutScenes;
  /// Runs after the shaken drink has been scored (with `result` set), before the end scene starts.
  engine::OwnedCallback<float> onDrinkScored;

  /// A manager of the game scene: it goes with the scene whose machine and cup it stages.
  IngameManager() { canDestroyOnLoad = true; }

  /// Puts the cup back at its start position and rotation ("LoadLevel" handler).
  void LoadLevel();
  /// Ends the staging of the run under way (slides, cover, shake, hand-over) and hides the play set-up at
  /// once: every load starts from here.
  void OnPreStartLevel();
  /// Stops every staging animation and pending step of the run under way; the stage stays where it is.
  void CancelStaging();
  /// A step of the current run: it does nothing once a new load has cancelled the run or this is gone.
  [[nodiscard]] engine::OwnedCallback<> ForThisRun(std::function<void()> step);
  /// Brings machine, table and cup in over 0.25 s, then shows the in-level screen.
  void OnStartLevel();
  /// Takes machine and table away over 0.5 s.
  void OnPreEndLevel();
  /// Carries the cup to the customer, freezes its contents into it and starts the drinking.
  void OnEndLevel();
  /// Euclidean distance of two colours in 0..255 steps per channel; alpha ignored.
  [[nodiscard]] static float GetColorDistance(const glm::vec4& color1, const glm::vec4& color2) noexcept;

  void StageLevelStart(bool newTheme) override;

  [[nodiscard]] Machine* StagedMachine() const override;
  [[nodiscard]] Cup* StagedCup() const override;
  [[nodiscard]] FluidHolder* StagedFluidHolder() const override;
  [[nodiscard]] InLevelScreen* Screen() const override { return ingameMenu.Get(); }
  /// The distance of targetColor and currentColor.
  [[nodiscard]] float ColourDistance() const override;
  /// Takes the mixed colour as currentColor, hides the in-level screen and sends the set-up away.
  void OnDrinkCovered(std::optional<glm::vec4> mixed) override;
  /// Scores the drink against the current level's recipe into `result`, runs onDrinkScored, then the
  /// end scene.
  void OnDrinkShaken() override;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void AfterDrink();

  engine::Subscription loadLevelSubscription;
  std::uint32_t stagingRun = 0;  // counts cancelled runs; a step of an older run does nothing
  bool handOverPending = false;  // the drink is frozen into the cup and not yet drunk
};

}  // namespace dm
