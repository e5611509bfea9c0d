#include "ui/screens/notice_panel.h"

#include "core/game/game_manager.h"
#include "engine/scene/world.h"
#include "monetisation/torvane_bridge.h"
#include "ui/screens/popup_motion.h"

namespace dm {

void NoticePanel::Show() {
  UIMenu::Show();
  // A close still in flight would deactivate the panel just shown, and an old watch would take it away
  // when the network returns.
  StopRoutine(watch);

  if (engine::GameObject* picture = noInternetObj.Get()) {
    picture->SetActive(checkInternet);
    if (checkInternet) {
      if (engine::GameObject* indicator = vfxNoInternet.Get()) indicator->SetActive(false);
    }
  }
  if (engine::ui::Text* label = contentTxt.Get()) label->SetText(content);
  if (engine::Transform* dialog = popup.Get()) popup_motion::Open(bg.Get(), *dialog);
  if (TorvaneBridge* bridge = TorvaneBridge::instance()) bridge->ShowMRECs();
}

void NoticePanel::Hide() {
  UIMenu::Hide();
  if (TorvaneBridge* bridge = TorvaneBridge::instance()) bridge->HideMRECs(true);
  if (checkInternet) {
    HideConnectionNotice();
  } else {
    HidePlainNotice();
  }
}

void NoticePanel::HideConnectionNotice() {
  // The backdrop stays: the indicator it leaves waits over the dimmed game for the network.
  if (engine::Transform* dialog = popup.Get()) {
    popup_motion::Close(*this, nullptr, *dialog, [this] {
      if (engine::GameObject* indicator = vfxNoInternet.Get()) indicator->SetActive(true);
    });
  }
  StopRoutine(watch);
  watch = StartRoutine(StartCheck());
}

void NoticePanel::HidePlainNotice() {
  engine::Transform* dialog = popup.Get();
  if (!dialog) {
    gameObject().SetActive(false);
    return;
  }
  popup_motion::Close(*this, bg.Get(), *dialog, [this] { gameObject().SetActive(false); });
}

engine::Routine NoticePanel::StartCheck() {
  while (GameManager::HasTurnOffInternet()) co_await engine::Wait(kCheckInterval);
  gameObject().SetActive(false);
}

}  // namespace dm
