/*
 * Builds, keeps and shows the game's screens, and answers simple touch questions. Show methods for
 * screens made from templates go through Obtain, which returns the screen already held or
 * instantiates its template under one of two parents, and then call the screen's own Show. Awake
 * makes this object reachable as the end-screen and ads-loading handler, Start loads the level and
 * begins the music, and Update watches the save state and reports changes through the notice
 * panel.
 */
#include "ui/screens/ui_manager.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "core/game/game_manager.h"
#include "core/progress/user_config.h"
#include "core/services/sound_service.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/event_system.h"
#include "ui/meta/shop_skin_menu.h"
#include "ui/meta/try_skin_menu.h"
#include "ui/screens/ads_loading_menu.h"
#include "ui/screens/daily_bonus_menu.h"
#include "ui/screens/hint_menu.h"
#include "ui/screens/ingame_menu.h"
#include "ui/screens/lose_menu.h"
#include "ui/screens/notice_panel.h"
#include "ui/screens/rate_panel.h"
#include "ui/screens/result_menu.h"
#include "ui/screens/screen_paths.h"
#include "ui/screens/setting_menu.h"
#include "ui/screens/win_menu.h"
#include "ui/touch_queries.h"

namespace dm {
namespace {

// Without an input service (a world with no window) every query gives its neutral answer.
template <class Answer>
Answer AskTouches(engine::World& world, Answer neutral, Answer (TouchQueries::*query)() const) {
  const engine::Input* input = world.services().Find<engine::Input>();
  if (!input) return neutral;
  // Only the input service is required; the event system is passed on as found, null included.
  const TouchQueries touches(*input, world.services().Find<engine::ui::EventSystem>());
  return (touches.*query)();
}

}  // namespace

void UIManager::Awake() {
  Singleton<UIManager>::Awake();
  // A second manager stops here, so it never replaces the first one's end-screen binding or
  // ads-loading slot.
  if (isDuplicate) return;
  if (GameManager* games = GameManager::Existing()) games->endScreens.Bind(*this);
  ServiceSlot<AdsLoadingScreen>::Install(*this);
}

void UIManager::Start() {
  GameManager* games = GameManager::Existing();
  // The level is loaded inside this test: false from LoadLevel leads to the notice, and without a
  // GameManager nothing is loaded and no notice is shown.
  if (games && !games->LoadLevel()) {
    // A broken install must never look like an empty level: the player and the console are told.
    const std::string message =
        "Level " + std::to_string(GameManager::PlayableLevel(UserConfig::Instance().CurLevel())) +
        " cannot be loaded. Its data is missing or damaged; please reinstall the game.";
    std::fprintf(stderr, "drinkmix: %s\n", message.c_str());
    std::fflush(stderr);
    ShowNoticeMenu(message, false);
  }
  Sounds().PlayBGMusic("Music", true, true);
}

void UIManager::Update() {
  const engine::Prefs* store = world().prefs();
  if (!store || store->State() == toldSaveState) return;
  // One notice at a time: a save problem waits until the player has closed the one on screen.
  if (const NoticePanel* open = noticeMenu.Get(); open && open->gameObject().activeSelf()) return;
  // Recorded before the text is looked at, so a state without a notice also counts as told. If the
  // state goes bad, recovers and goes bad again, the player is told again. The early return above
  // leaves the old value, which makes the next frame try again.
  toldSaveState = store->State();
  std::string notice(engine::SaveStateNotice(toldSaveState));
  if (notice.empty()) return;
  // `notice` is not empty here, and the cast keeps a negative char out of toupper, where it would
  // be undefined.
  notice[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(notice[0])));
  ShowNoticeMenu(notice, false);
}

void UIManager::OnDestroy() {
  // Clears the binding only while it still points here; a duplicate, which was never bound, leaves
  // the working manager's alone.
  if (GameManager* games = GameManager::Existing(); games && games->endScreens.Get() == this)
    games->endScreens.Reset();
}

template <class Screen>
Screen* UIManager::Obtain(engine::Ref<Screen>& field, std::string_view path,
                          engine::Ref<engine::Transform>& parent) {
  if (Screen* kept = field.Get()) return kept;
  engine::World& scene = world();
  const engine::Template* source = scene.resources().Load(path);
  Screen* screen = nullptr;
  if (source) {
    engine::GameObject& copy = scene.resources().Instantiate(*source);
    copy.transform().SetParent(parent.Get(), true);
    // Position and scale are set after parenting, so whatever SetParent did to them is discarded.
    copy.transform().SetLocalPosition(glm::vec3(0.0f));
    copy.transform().SetLocalScale(glm::vec3(1.0f));
    screen = copy.GetComponent<Screen>();
  }
  if (!screen) {
    // emplace reports true in `second` only for a path not yet in the set, which limits the
    // warning to one per path.
    if (reported.emplace(path).second)
      engine::log::Warn("ui", "screen template {} is missing or has no screen on its root; register it",
                        path);
    return nullptr;
  }
  field = *screen;
  return screen;
}

void UIManager::ShowIngameMenu() {
  if (IngameMenu* screen = ingameMenu.Get()) screen->Show();
}

void UIManager::ShowWinMenu() {
  if (IngameMenu* screen = ingameMenu.Get()) screen->Hide();
  Sounds().PlaySound(SoundId::Win);
  if (WinMenu* screen = Obtain(winMenu, screen_paths::pathWinMenu, parentUI1)) screen->Show();
}

void UIManager::ShowLoseMenu() {
  if (IngameMenu* screen = ingameMenu.Get()) screen->Hide();
  Sounds().PlaySound(SoundId::Lose);
  if (LoseMenu* screen = Obtain(loseMenu, screen_paths::pathLoseMenu, parentUI1)) screen->Show();
}

void UIManager::ShowResultMenu() {
  if (ResultMenu* screen = Obtain(resultMenu, screen_paths::pathResultMenu, parentUI1)) screen->Show();
}
// Reads the field instead of calling Obtain, so hiding does not build the popup.
void UIManager::HideResultMenu() {
  if (ResultMenu* screen = resultMenu.Get()) screen->gameObject().SetActive(false);
}
void UIManager::ShowSettingMenu() {
  if (SettingMenu* screen = Obtain(settingMenu, screen_paths::pathSettingMenu, parentUI1)) screen->Show();
}
void UIManager::ShowHintMenu() {
  if (HintMenu* screen = Obtain(hintMenu, screen_paths::pathHintMenu, parentUI1)) screen->Show();
}
void UIManager::ShowShopSkinMenu(int prevState) {
  ShopSkinMenu* screen = Obtain(shopSkinMenu, screen_paths::pathShopSkinMenu, parentUI1);
  if (!screen) return;
  screen->prevState = prevState;
  screen->Show();
}
void UIManager::ReactivateScreen(int prevState) {
  // Stays null for a value that matches none of the three, and for a screen not built yet; then
  // nothing is activated.
  engine::Component* screen = nullptr;
  if (prevState == ShopSkinMenu::kFromIngame) screen = ingameMenu.Get();
  if (prevState == ShopSkinMenu::kFromWin) screen = winMenu.Get();
  if (prevState == ShopSkinMenu::kFromLose) screen = loseMenu.Get();
  if (screen) screen->gameObject().SetActive(true);
}
void UIManager::ShowDailyBonusMenu() {
  if (DailyBonusMenu* screen = Obtain(dailyBonusMenu, screen_paths::pathDailyBonusMenu, parentUI1))
    screen->Show();
}
void UIManager::ShowTrySkinMenu() {
  if (TrySkinMenu* screen = Obtain(trySkinMenu, screen_paths::pathTrySkinMenu, parentUI1)) screen->Show();
}

void UIManager::ShowRateMenu() {
  if (RatePanel* screen = Obtain(rateMenu, screen_paths::pathRateMenu, parentUI2)) screen->Show();
}

void UIManager::ShowNoticeMenu(const std::string& notice, bool checkInternet) {
  NoticePanel* screen = Obtain(noticeMenu, screen_paths::pathNoticeMenu, parentUI2);
  if (!screen) return;
  // A reused panel still carries the last notice, so both fields are overwritten before Show.
  screen->content = notice;
  screen->checkInternet = checkInternet;
  screen->Show();
}

void UIManager::ShowAdsLoadingMenu(const std::string& description) {
  AdsLoadingMenu* screen = Obtain(adsLoadingMenu, screen_paths::pathAdsLoadingMenu, parentUI2);
  if (!screen) return;
  screen->description = description;
  screen->Show();
}

// An inactive popup is left alone, so a repeated call does not run its Hide again.
void UIManager::HideAdsLoadingMenu() {
  if (AdsLoadingMenu* screen = adsLoadingMenu.Get(); screen && screen->gameObject().activeSelf())
    screen->Hide();
}

bool UIManager::OnPointerDown() const {
  return AskTouches(world(), false, &TouchQueries::OnPointerDown);
}
bool UIManager::OnPointerUp() const {
  return AskTouches(world(), false, &TouchQueries::OnPointerUp);
}
bool UIManager::IsPoiterUI() const {
  return AskTouches(world(), false, &TouchQueries::IsPoiterUI);
}
glm::vec3 UIManager::PositionTouch() const {
  return AskTouches(world(), glm::vec3(0.0f), &TouchQueries::PositionTouch);
}

}  // namespace dm
