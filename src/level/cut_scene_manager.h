#pragma once

#include <string_view>
#include <vector>

#include "core/game/level_types.h"
#include "core/level/level_links.h"
#include "core/services/singleton.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/routine/routine.h"
#include "engine/scene/owned_callback.h"

namespace engine {
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace dm {

class Character;
class LevelController;

/// Plays the customer scenes around a level run: the entrance of a new theme's customer, the quiet
/// set-up of an ordinary level, the end scene that opens the door for the cup, and the drinking that
/// shows the outcome and then the win or lose screen.
class CutSceneManager final : public Singleton<CutSceneManager>, public CustomerScenes {
 public:
  // Door animations.
  static constexpr std::string_view kDoorCloseIdle = "Close_Idle";
  static constexpr std::string_view kDoorKnock = "Knock";
  static constexpr std::string_view kDoorOpen = "Open";
  static constexpr std::string_view kDoorOpenIdle = "Open_Idle";
  static constexpr std::string_view kDoorClose = "Close";
  /// The blur layer's alpha while the player works; 0 while the customer is in view.
  static constexpr float kBlurAlpha = 0.5f;
  static constexpr float kBlurFadeSeconds = 0.25f;
  static constexpr float kBubbleGrowSeconds = 0.25f;
  static constexpr float kBubbleGrowDelay = 0.1f;
  /// The whole entrance, from the level load to OnStartLevel.
  static constexpr double kEntranceSeconds = 5.35;
  static constexpr double kDrinkSeconds = 2.0;
  static constexpr double kReactionSeconds = 2.0;
  static constexpr const char* kConfettiPath = "VFX/VFX_Confetti";

  /// Element k - 1 is the customer of theme k.
  std::vector<engine::Ref<Character>> characters;
  engine::Ref<engine::anim::SkeletonAnimation> doorAnimation;
  engine::Ref<engine::Transform> bubbleChat;  ///< shown by its scale: 0 hidden, 1 shown
  engine::Ref<engine::SpriteRenderer> waterRend;
  engine::Ref<engine::SpriteRenderer> topping_Top_Rend;
  engine::Ref<engine::SpriteRenderer> topping_Bot_Rend;
  engine::Ref<engine::SpriteRenderer> bgBlurRend;
  /// The level shown in the bubble; not owned (a template's prototype or the level in the scene).
  engine::Ref<LevelController> levelController;

  /// A manager of the game scene: it goes with the customers and the door it drives.
  CutSceneManager() { canDestroyOnLoad = true; }

  /// The customer of the current level's theme, or null (theme None, or no such character).
  [[nodiscard]] Character* curCharacter() const;
  /// The theme of the current level; None past the catalogue.
  [[nodiscard]] static eTypeLevel CurrentTheme();

  void OnStartSceneSpecial(engine::OwnedCallback<> onDone) override;
  /// Door closed, no customer, blur on, bubble hidden: at once.
  void OnStartSceneNormal() override;
  void OnEndScene() override;
  void CharacterDrink(engine::OwnedCallback<> evt) override;
  [[nodiscard]] engine::Transform* CupPivot() override;

  /// Keeps the LevelController of the template "Levels/" + CurLevel, without placing it in the scene.
  void LoadLevel();
  /// Tints the bubble's drink with the recipe and shows its toppings' pictures.
  void LoadTargetLevel();

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine Entrance(engine::OwnedCallback<> onDone);
  engine::Routine EndRoutine();
  engine::Routine Drinking(engine::OwnedCallback<> evt);
  /// The reaction to `result`; true for a win.
  bool PlayOutcome(float result);
  /// Activates only the current theme's customer and returns it.
  Character* ShowOnlyCurrentCharacter();
  void PlayDoor(std::string_view name, bool loop, bool hardCut);
  void QueueDoor(std::string_view name);
  void SetBlurAlpha(float alpha);
  void FadeBlur(float alpha);
  void SetBubbleScale(float scale);
  void MoveBubbleTo(const Character* character);
  /// Ends whatever scene is under way, so a new load never runs two at once.
  void StopScenes();

  engine::RoutineHandle running;
};

}  // namespace dm
