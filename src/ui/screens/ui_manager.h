#pragma once

#include <glm/glm.hpp>
#include <set>
#include <string>
#include <string_view>

#include "core/level/level_links.h"
#include "core/services/singleton.h"
#include "engine/prefs/save_state.h"
#include "engine/scene/object.h"
#include "monetisation/ads_loading_screen.h"

namespace engine {
class Transform;
}

namespace dm {

class AdsLoadingMenu;
class DailyBonusMenu;
class SettingMenu;
class HintMenu;
class IngameMenu;
class LoseMenu;
class NoticePanel;
class ShopSkinMenu;
class TrySkinMenu;
class RatePanel;
class ResultMenu;
class UIMenu;
class WinMenu;

/// Owns every screen of the game scene. The in-level screen is part of the scene; every other screen is
/// built on its first request from its "UI/..." template under one of the two parents and reused after.
/// Starting, it loads the current level and the music.
class UIManager final : public Singleton<UIManager>, public EndScreens, public AdsLoadingScreen {
 public:
  engine::Ref<IngameMenu> ingameMenu;
  engine::Ref<WinMenu> winMenu;
  engine::Ref<LoseMenu> loseMenu;
  engine::Ref<ShopSkinMenu> shopSkinMenu;
  engine::Ref<DailyBonusMenu> dailyBonusMenu;
  engine::Ref<RatePanel> rateMenu;
  engine::Ref<TrySkinMenu> trySkinMenu;
  engine::Ref<NoticePanel> noticeMenu;
  engine::Ref<AdsLoadingMenu> adsLoadingMenu;
  engine::Ref<SettingMenu> settingMenu;
  engine::Ref<HintMenu> hintMenu;
  engine::Ref<ResultMenu> resultMenu;
  engine::Ref<engine::Transform> parentUI1;  ///< the ordinary screens
  engine::Ref<engine::Transform> parentUI2;  ///< rating, notice and ads-loading popups, drawn over parentUI1

  /// A manager of the game scene: it goes with the screens it owns.
  UIManager() { canDestroyOnLoad = true; }

  void ShowIngameMenu();
  /// Hides the in-level screen and plays "Win" first.
  void ShowWinMenu() override;
  /// Hides the in-level screen and plays "Lose" first.
  void ShowLoseMenu() override;
  void ShowResultMenu() override;
  /// Deactivates the match popup, if it exists.
  void HideResultMenu() override;
  void ShowSettingMenu();
  void ShowHintMenu();
  /// `prevState` says which screen the shop returns to: 0 in-level, 1 win, 2 lose.
  void ShowShopSkinMenu(int prevState);
  /// Activates the in-level (0), win (1) or lose (2) screen, if it exists; its Show does not run.
  void ReactivateScreen(int prevState);
  void ShowDailyBonusMenu();
  void ShowTrySkinMenu();
  void ShowRateMenu();
  /// Under parentUI2: `notice`, and whether it is a connection notice that watches the network.
  void ShowNoticeMenu(const std::string& notice, bool checkInternet);
  /// Under parentUI2, showing `description`.
  void ShowAdsLoadingMenu(const std::string& description) override;
  /// Hides the ads-loading popup when it is open.
  void HideAdsLoadingMenu() override;

  /// Touch 0 began this frame.
  [[nodiscard]] bool OnPointerDown() const;
  /// Touch 0 ended this frame.
  [[nodiscard]] bool OnPointerUp() const;
  /// Touch 0 is over a UI element.
  [[nodiscard]] bool IsPoiterUI() const;
  /// Touch 0's screen position as (x, y, 0); (0, 0, 0) without a touch.
  [[nodiscard]] glm::vec3 PositionTouch() const;

  void Awake() override;
  /// Loads the current level and starts the background music.
  void Start() override;
  /// Tells the player, through the notice panel, when the save is set aside or cannot be written.
  void Update() override;
  void OnDestroy() override;

 private:
  engine::SaveState toldSaveState = engine::SaveState::kSaving;  // the save state the player was last told
  /// The screen in `field`, built from `path` under `parent` when the field is empty or its screen is
  /// gone; null when the template or its screen component is missing (logged once).
  template <class Screen>
  Screen* Obtain(engine::Ref<Screen>& field, std::string_view path, engine::Ref<engine::Transform>& parent);

  std::set<std::string, std::less<>> reported;  // paths already logged
};

}  // namespace dm
