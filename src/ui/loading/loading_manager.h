#pragma once

#include <memory>

#include "engine/routine/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene_manager.h"

namespace dm {

class NoticePanel;

/// The start of the program on the loading scene: runtime settings, progress, a fixed wait behind a
/// waiting effect, the network gate with its notice and retry, first-open facts, the level order,
/// then the game scene loaded in the background while the bar fills.
class LoadingManager final : public engine::Behaviour {
 public:
  static constexpr double kWaitSeconds = 6.0;     ///< fixed wait before the network gate
  static constexpr int kGameScene = 1;            ///< build index of the game scene
  static constexpr float kBarFullWidth = 700.0f;  ///< width of a full loading bar, in canvas units
  static constexpr double kFillSeconds = 2.0;     ///< the bar's fill, linear
  static constexpr float kHeldProgress = 0.9f;    ///< what a background load reports while activation waits
  static constexpr int kTargetFrameRate = 60;
  static constexpr const char* kIsFirstOpen = "IsFirstOpen";  ///< 1 once a start passed the network gate
  static constexpr const char* kNoConnection = "Internet Connection Error";

  engine::Ref<engine::RectTransform> loadingRect;  ///< the bar's fill; only its width changes
  engine::Ref<engine::GameObject> vfx;             ///< the waiting effect
  engine::Ref<engine::GameObject> loadingObj;      ///< the loading bar group
  engine::Ref<NoticePanel> noticePanel;            ///< the no-connection notice with its retry button
  /// Diagnostics asked for on the command line stay on; otherwise start-up switches logging off.
  bool keepLog = false;

  /// Runtime settings, progress, then the wait and the gate.
  void Start() override;
  /// The notice's retry: hides it and starts the wait and the gate again.
  void PressedRetryBtn();
  /// Starts the wait and the gate again.
  void LoadData();

  /// The background load of the game scene, once the gate let it start; null before.
  [[nodiscard]] const engine::AsyncLoad* SceneLoad() const noexcept { return sceneLoad.get(); }

 private:
  /// The wait, the network gate and the hand-off to the scene load.
  engine::Routine LoadSceneStart();
  /// Loads `scene` behind the bar: the bar fills once the load waits at 0.9, then activation is allowed.
  engine::Routine LoadAsyncGame(int scene);
  void PassGate();
  void ShowNoConnection();
  void RecordFirstOpen();
  void FillBar();
  void RestartGate();

  std::shared_ptr<engine::AsyncLoad> sceneLoad;
  engine::RoutineHandle gate;
};

}  // namespace dm
