#include "ui/screens/lose_menu.h"

#include <string>

#include "core/game/game_manager.h"
#include "core/progress/user_config.h"
#include "core/services/game_reporter.h"
#include "drink/machine.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/world.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "level/ingame_manager.h"
#include "monetisation/torvane_bridge.h"
#include "ui/screens/economy_menu.h"
#include "ui/screens/text_run.h"
#include "ui/screens/ui_manager.h"

namespace dm {
namespace {

constexpr const char* kNoMoreLevels = "We are updating more levels. Please wait";
constexpr glm::vec4 kCream{1.0f, 0.98f, 0.93f, 0.0f};

}  // namespace

void LoseMenu::Show() {
  UIMenu::Show();
  if (EconomyMenu* wallet = EconomyMenu::instance()) wallet->Show();
  if (GameManager* games = GameManager::Existing()) games->HideCurrentLevel();
  IngameManager* run = IngameManager::Existing();
  if (Machine* machine = run ? run->machine.Get() : nullptr) machine->ResetAll();
  const int level = UserConfig::Instance().CurLevel();
  if (engine::ui::Text* label = levelTxt.Get()) label->SetText("Level " + std::to_string(level));
  GameReports().LogLevelFailWithParameter(level);
  const GameManager* games = GameManager::Existing();
  const auto index = static_cast<std::size_t>(GameManager::PlayableLevel(level) - 1);
  const int theme = games && index < games->dataLevel.dataLevels.size()
                        ? static_cast<int>(games->dataLevel.dataLevels[index].eTypeLevel)
                        : 0;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    if (engine::GameObject* character = characters[i].Get())
      character->SetActive(static_cast<int>(i) + 1 == theme);
  }
  const float result = run ? run->result : 0.0f;
  if (engine::ui::Text* label = matchTxt.Get()) label->SetText(Percent(RoundHalfEven(result)));
  if (engine::RectTransform* bar = matchRect.Get())
    bar->SetSizeDelta({sizeMatchRect * result / 100.0f, bar->sizeDelta().y});
  if (engine::ui::Image* fill = matchImg.Get()) fill->SetColor(result < 40.0f ? red : orange);

  engine::TweenManager& tweens = world().tweens();
  for (const engine::Ref<engine::Transform>& part : {content, nextBtn, replayBtn}) {
    if (engine::Transform* shown = part.Get()) {
      tweens.Kill(*shown);
      shown->SetLocalScale(glm::vec3(0.0f));
    }
  }
  if (engine::Transform* body = content.Get())
    engine::tween::Scale(*body, 1.0f, 0.5).SetDelay(0.25).SetEase(engine::Ease::OutBack);
  for (const engine::Ref<engine::Transform>& button : {nextBtn, replayBtn}) {
    if (engine::Transform* shown = button.Get())
      engine::tween::Scale(*shown, 1.0f, 0.25).SetDelay(0.5).SetEase(engine::Ease::OutBack);
  }
  if (engine::RectTransform* skin = skinRect.Get()) {
    tweens.Kill(*skin);
    skin->SetAnchoredPosition({500.0f, skin->anchoredPosition().y});  // its row is the template's
    engine::tween::AnchorPosX(*skin, -20.0f, 0.25).SetDelay(0.5).SetEase(engine::Ease::OutBack);
  }
  if (engine::ui::Image* backdrop = bg.Get()) {
    tweens.Kill(*backdrop);
    backdrop->SetColor(kCream);
    engine::tween::Fade(*backdrop, 1.0f, 0.25);
  }
  if (TorvaneBridge* bridge = TorvaneBridge::instance()) bridge->ShowInterstitial("lose", {}, false);
}

void LoseMenu::PressedReplayBtn() {
  if (GameManager* games = GameManager::Existing()) games->LoadLevel();
  gameObject().SetActive(false);
}

void LoseMenu::PressedSkipBtn() {
  if (TorvaneBridge* bridge = TorvaneBridge::instance())
    bridge->ShowRewarded("lose_skipreward", {*this, [this] { SkipReward(); }});
}

void LoseMenu::SkipReward() {
  UserConfig& progress = UserConfig::Instance();
  progress.SetCurLevel(progress.CurLevel() + 1);
  if (progress.CurLevel() > GameManager::MAX_LEVEL) {
    if (UIManager* screens = UIManager::Existing()) screens->ShowNoticeMenu(kNoMoreLevels, false);
    return;
  }
  if (GameManager* games = GameManager::Existing()) games->LoadLevel();
  gameObject().SetActive(false);
}

void LoseMenu::PressedSkinBtn() {
  if (UIManager* screens = UIManager::Existing()) screens->ShowShopSkinMenu(2);
}

}  // namespace dm
