#pragma once

#include <glm/glm.hpp>

#include "engine/scene/owned_callback.h"

namespace engine {
class Transform;
}

namespace dm {

/// The staging of a level run, as the game manager starts a level. The run installs itself as
/// ServiceSlot<LevelStaging>; with none installed a level loads without staging.
class LevelStaging {
 public:
  /// Hides the set-up, plays the customer's entrance when `newTheme` (else the quiet set-up) and brings
  /// the set-up in: at once, or after a new theme's entrance.
  virtual void StageLevelStart(bool newTheme) = 0;

 protected:
  ~LevelStaging() = default;
};

/// The in-level screen as the level run drives it.
class InLevelScreen {
 public:
  virtual void Show() = 0;
  virtual void Hide() = 0;
  /// The tutorial step the screen is at (0 before the first hint).
  [[nodiscard]] virtual int StateTut() const = 0;
  /// Moves the tutorial to `state` with its pointer at `pointer` (reference canvas units).
  virtual void SetStateTutorial(int state, glm::vec2 pointer) = 0;

 protected:
  ~InLevelScreen() = default;
};

/// The customer scenes around a level run.
class CustomerScenes {
 public:
  /// The entrance of a new theme's customer; `onDone` runs when it is over.
  virtual void OnStartSceneSpecial(engine::OwnedCallback<> onDone) = 0;
  /// The quiet set-up of a level that does not open a theme.
  virtual void OnStartSceneNormal() = 0;
  /// The end of a drink: opens the door, then calls IngameManager::OnEndLevel.
  virtual void OnEndScene() = 0;
  /// The customer drinks; `evt` runs after the drinking.
  virtual void CharacterDrink(engine::OwnedCallback<> evt) = 0;
  /// Where the customer holds the cup, or null when no customer is on stage.
  [[nodiscard]] virtual engine::Transform* CupPivot() = 0;

 protected:
  ~CustomerScenes() = default;
};

/// The screens that end a level.
class EndScreens {
 public:
  virtual void ShowWinMenu() = 0;
  virtual void ShowLoseMenu() = 0;
  /// The match popup shown while the customer drinks.
  virtual void ShowResultMenu() = 0;
  /// Takes the match popup off the screen at once (it is deactivated, not closed).
  virtual void HideResultMenu() = 0;

 protected:
  ~EndScreens() = default;
};

}  // namespace dm
