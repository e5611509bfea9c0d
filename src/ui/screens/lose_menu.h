#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "ui/screens/ui_menu.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace dm {

/// The screen of a lost level: the level, the match, the customer, and replay, skip by rewarded ad or
/// the cup shop. It leaves through replay or a completed skip, never through Hide.
class LoseMenu final : public UIMenu {
 public:
  engine::Ref<engine::ui::Text> levelTxt;
  engine::Ref<engine::ui::Image> bg;
  engine::Ref<engine::RectTransform> matchRect;
  engine::Ref<engine::ui::Image> matchImg;
  engine::Ref<engine::ui::Text> matchTxt;
  std::vector<engine::Ref<engine::GameObject>> characters;  ///< entry i stands for theme i + 1
  engine::Ref<engine::Transform> nextBtn;                   ///< skip by rewarded ad
  engine::Ref<engine::Transform> replayBtn;
  engine::Ref<engine::Transform> content;
  engine::Ref<engine::RectTransform> skinRect;
  glm::vec4 red{1.0f, 0.36f, 0.48f, 1.0f};
  glm::vec4 orange{1.0f, 0.69f, 0.4f, 1.0f};
  float sizeMatchRect = 365.0f;

  void Show() override;
  /// The same level again.
  void PressedReplayBtn();
  /// Asks for the rewarded ad "lose_skipreward"; SkipReward runs when it is watched.
  void PressedSkipBtn();
  /// The watched ad's reward: the next level, or the notice past the last one (the screen stays).
  void SkipReward();
  void PressedSkinBtn();
};

}  // namespace dm
