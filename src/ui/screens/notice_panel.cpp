#include "ui/screens/notice_panel.h"

#include "core/game/game_manager.h"
#include "engine/scene/world.h"
#include "engine/tween/tweens.h"

namespace dm {
namespace {
constexpr float kBackdropAlpha = 0.85f;
constexpr double kBackdropFadeIn = 0.25;
constexpr double kBackdropFadeOut = 0.1;
constexpr double kPopupOpen = 0.5;
constexpr double kPopupClose = 0.25;
}  // namespace

void NoticePanel::Show() {
  UIMenu::Show();
  // A close still in flight would deactivate the panel just shown, and an old watch would take it away
  // when the network returns.
  StopRoutine(watch);
  if (engine::ui::Image* backdrop = bg.Get()) world().tweens().Kill(*backdrop);
  if (engine::Transform* dialog = popup.Get()) world().tweens().Kill(*dialog);

  if (engine::GameObject* picture = noInternetObj.Get()) {
    picture->SetActive(checkInternet);
    if (checkInternet) {
      if (engine::GameObject* indicator = vfxNoInternet.Get()) indicator->SetActive(false);
    }
  }
  if (engine::ui::Text* label = contentTxt.Get()) label->SetText(content);
  if (engine::ui::Image* backdrop = bg.Get()) {
    backdrop->SetColor({0.0f, 0.0f, 0.0f, 0.0f});
    engine::tween::Fade(*backdrop, kBackdropAlpha, kBackdropFadeIn);
  }
  if (engine::Transform* dialog = popup.Get()) {
    dialog->SetLocalScale(glm::vec3(0.0f));
    engine::tween::Scale(*dialog, 1.0f, kPopupOpen).SetEase(engine::Ease::OutBack);
  }
}

void NoticePanel::Hide() {
  UIMenu::Hide();
  if (checkInternet) {
    HideConnectionNotice();
  } else {
    HidePlainNotice();
  }
}

void NoticePanel::HideConnectionNotice() {
  if (engine::Transform* dialog = popup.Get()) {
    world().tweens().Kill(*dialog);
    engine::tween::Scale(*dialog, 0.0f, kPopupClose).SetEase(engine::Ease::InBack).OnComplete(*this, [this] {
      if (engine::GameObject* indicator = vfxNoInternet.Get()) indicator->SetActive(true);
    });
  }
  StopRoutine(watch);
  watch = StartRoutine(StartCheck());
}

void NoticePanel::HidePlainNotice() {
  if (engine::ui::Image* backdrop = bg.Get()) {
    world().tweens().Kill(*backdrop);
    engine::tween::Fade(*backdrop, 0.0f, kBackdropFadeOut);
  }
  engine::Transform* dialog = popup.Get();
  if (!dialog) {
    gameObject().SetActive(false);
    return;
  }
  world().tweens().Kill(*dialog);
  engine::tween::Scale(*dialog, 0.0f, kPopupClose).SetEase(engine::Ease::InBack).OnComplete(*this, [this] {
    gameObject().SetActive(false);
  });
}

engine::Routine NoticePanel::StartCheck() {
  while (GameManager::HasTurnOffInternet()) co_await engine::Wait(kCheckInterval);
  gameObject().SetActive(false);
}

}  // namespace dm
