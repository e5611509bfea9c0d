#include "ui/loading/loading_manager.h"

#include "core/game/game_manager.h"
#include "core/progress/user_config.h"
#include "core/remote/remote_config.h"
#include "engine/core/log.h"
#include "engine/core/runtime_settings.h"
#include "engine/net/reachability.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/world.h"
#include "engine/tween/tweens.h"
#include "monetisation/torvane_bridge.h"
#include "ui/screens/notice_panel.h"

namespace dm {

void LoadingManager::Start() {
  if (!keepLog) engine::log::SetEnabled(false);
  if (auto* settings = world().services().Find<engine::RuntimeSettings>()) {
    settings->sleepTimeout = engine::RuntimeSettings::kNeverSleep;
    settings->targetFrameRate = kTargetFrameRate;
  }
  if (engine::GameObject* bar = loadingObj.Get()) bar->SetActive(false);
  if (engine::GameObject* effect = vfx.Get()) effect->SetActive(true);
  UserConfig::Instance().Init();
  RestartGate();
}

void LoadingManager::PressedRetryBtn() {
  if (NoticePanel* notice = noticePanel.Get()) notice->Hide();
  if (engine::GameObject* effect = vfx.Get()) effect->SetActive(true);
  RestartGate();
}

void LoadingManager::LoadData() {
  RestartGate();
}

// One pass at a time: a second retry or LoadData during the wait must not start a second scene load.
void LoadingManager::RestartGate() {
  if (sceneLoad) return;  // the game scene is already on its way
  StopRoutine(gate);
  gate = StartRoutine(LoadSceneStart());
}

engine::Routine LoadingManager::LoadSceneStart() {
  co_await engine::Wait(kWaitSeconds);
  (void)GameManager::GetOrCreate();  // placed in this scene; survives into the game scene
  if (engine::Reachability::Default().IsReachable()) {
    PassGate();
  } else {
    ShowNoConnection();
  }
  // Also without a connection, so the order fetched during the wait is the one this start plays.
  RemoteConfig::GetOrCreate().LoadLevelData();
}

void LoadingManager::PassGate() {
  if (engine::GameObject* bar = loadingObj.Get()) bar->SetActive(true);
  if (engine::GameObject* effect = vfx.Get()) effect->SetActive(false);
  RecordFirstOpen();
  (void)StartRoutine(LoadAsyncGame(kGameScene));
}

void LoadingManager::ShowNoConnection() {
  NoticePanel* notice = noticePanel.Get();
  if (notice) notice->content = kNoConnection;
  if (engine::GameObject* effect = vfx.Get()) effect->SetActive(false);
  if (notice) notice->Show();
}

void LoadingManager::RecordFirstOpen() {
  engine::Prefs* store = world().prefs();
  if (!store || store->GetInt(kIsFirstOpen, 0) != 0) return;
  TorvaneBridge* bridge = TorvaneBridge::instance();
  if (!bridge) {
    // Kept for a start that can report them, rather than marked as sent.
    engine::log::Warn("loading", "no analytics bridge; first-open facts wait for the next start");
    return;
  }
  bridge->SetPropertyLevel("1");
  bridge->SetPropertyAppVersion();
  store->SetInt(kIsFirstOpen, 1);
}

engine::Routine LoadingManager::LoadAsyncGame(int scene) {
  if (engine::RectTransform* bar = loadingRect.Get()) bar->SetSizeDelta({0.0f, bar->sizeDelta().y});
  sceneLoad = world().scenes().LoadSceneAsync(scene);
  sceneLoad->allowSceneActivation = false;
  bool filling = false;
  while (!sceneLoad->isDone()) {
    if (!filling && sceneLoad->progress() >= kHeldProgress) {
      filling = true;
      FillBar();
    }
    co_await engine::NextFrame();
  }
}

void LoadingManager::FillBar() {
  engine::RectTransform* bar = loadingRect.Get();
  if (!bar) {
    sceneLoad->allowSceneActivation = true;
    return;
  }
  const float height = bar->sizeDelta().y;
  engine::tween::Size(*bar, {kBarFullWidth, height}, kFillSeconds).OnComplete(*this, [this, height] {
    if (engine::RectTransform* full = loadingRect.Get()) full->SetSizeDelta({kBarFullWidth, height});
    sceneLoad->allowSceneActivation = true;
  });
}

}  // namespace dm
