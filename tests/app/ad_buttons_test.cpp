/*
 * Plays the game scene against a local ad network whose outcome each test forces: an ad that
 * fills, none to be had, or one that fails to show. Start builds the world, the bridge and the ad
 * managers, and leaves the in-level screen open with ads loaded. The tests then press buttons
 * through injected pointer events, read the placement on the overlay, close the ad and check what
 * the player gained and what was logged. Start has to run first in each test, since the helpers
 * use the pointers it fills.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ad_wiring.h"
#include "app/game_scenes.h"
#include "core/progress/user_config.h"
#include "core/services/game_reporter.h"
#include "drink/machine.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/world.h"
#include "engine/ui/event_system.h"
#include "fluid/fluxon_spawner.h"
#include "level/ingame_manager.h"
#include "monetisation/analytics_manager.h"
#include "engine/ui/text.h"
#include "monetisation/native_ad_view.h"
#include "monetisation/torvane_bridge.h"
#include "sdk/ads/local_ad_sdks.h"
#include "sdk/analytics/sqlite_analytics_log.h"
#include "support/temp_folder.h"
#include "ui/meta/shop_skin_menu.h"
#include "ui/screens/bubble_btn_ui.h"
#include "ui/screens/daily_bonus_menu.h"
#include "ui/screens/hint_menu.h"
#include "ui/screens/ingame_menu.h"
#include "ui/screens/ui_manager.h"

namespace {

using dm::IngameMenu;
using sdk::ForcedAdOutcome;

constexpr glm::vec2 kScreen{1080.0f, 1920.0f};

// The game scene with the bridge, both ad managers and the local test network as the app wires them,
// played through pointer events on the in-level screen's real buttons and the ad overlay's close button.
class AdButtons : public ::testing::Test {
 protected:
  // The order matters here: preferences and services go in first, then the saved level is set,
  // then the managers are wired, and the scene is built last so that it opens on that level.
  void Start(ForcedAdOutcome outcome, int level) {
    world->SetPrefs(std::make_unique<engine::Prefs>(folder / "progress.db"));
    input = &world->AddService(std::make_unique<engine::Input>());
    // Tap flips y with the same kScreen, so the two sizes have to agree for a press to land on its
    // button.
    input->SetScreenSize(kScreen);
    world->AddService(std::make_unique<engine::ui::EventSystem>(*world, *input));
    sdk::LocalAdNetworkSettings network = settings.adNetwork;
    // With 0.2 s per load, every format has time to finish within the second that Start runs at
    // its end.
    for (auto& format : network.formats) format.loadSeconds = 0.2;
    network.forced = outcome;
    ads = &world->services().Add(std::make_unique<sdk::LocalAdSdks>(network, 3));
    log = &world->services().Add(std::make_unique<sdk::SqliteAnalyticsLog>(folder / "analytics.db"));
    dm::UserConfig::Instance().Init();
    dm::UserConfig::Instance().SetCurLevel(level);
    dm::app::RegisterGameTemplates(world->resources(), DM_ASSETS_DIR);
    dm::app::AddGameManager(*world, std::filesystem::path(DM_ASSETS_DIR) / "catalog");
    engine::GameObject& object = world->CreateObject("TorvaneBridge");
    // The object stays inactive while its components are added and given their references, and is
    // switched on once the bridge, the analytics and the ad managers are wired together.
    object.SetActive(false);
    auto& analytics = object.AddComponent<dm::AnalyticsManager>();
    analytics.service = log;
    bridge = &object.AddComponent<dm::TorvaneBridge>();
    bridge->analytics = analytics;
    dm::app::AddAdManagers(*world, object, *bridge, dm::app::AdWiring{ads, nullptr, &settings});
    dm::InstallGameReporter(*bridge);
    object.SetActive(true);
    dm::app::BuildGameScene(*world);
    menu = dm::UIManager::Instance().ingameMenu.Get();
    // Helpers index into bubbleBtns, so Start waits for the buttons to exist as well as for the
    // screen to be active.
    RunUntil([&] { return menu->gameObject().activeSelf() && !menu->bubbleBtns.empty(); });
    RunSeconds(1.0);  // the ads load
  }
  void TearDown() override {
    // The world is dropped before the physics. Left to member destruction, physics would go first,
    // because it is declared after the world.
    world.reset();
    physics.reset();
  }
  void RunFrames(int count) {
    for (int i = 0; i < count; ++i) {
      world->Frame(1.0 / 60.0);
      // Lets the ad network finish its pending work after each frame, so results depend on the
      // frame count and not on thread timing.
      ads->network.WaitIdle();
    }
  }
  void RunSeconds(double seconds) { RunFrames(static_cast<int>(seconds * 60.0)); }
  template <class Pred>
  bool RunUntil(Pred done, int limit = 600) {
    // The condition is checked before the first frame and again after the last, so one that
    // already holds costs no frames. The default limit of 600 frames is 10 s.
    for (int i = 0; i < limit && !done(); ++i) RunFrames(1);
    return done();
  }
  // A press and release on a point (pixels, y up).
  void Tap(glm::vec2 yUp) {
    // Pointer events count y from the top, so a point at y 1900 from the bottom is injected at
    // 1920 - 1900 = 20. A frame runs between press and release so that each is seen on its own.
    input->InjectPointer({yUp.x, kScreen.y - yUp.y}, engine::PointerAction::Down);
    RunFrames(1);
    input->InjectPointer({yUp.x, kScreen.y - yUp.y}, engine::PointerAction::Up);
    RunFrames(3);
  }
  void TapButton(const std::string& path) {
    const engine::Transform* button = menu->transform().Find(path);
    // An ASSERT in a helper leaves only the helper; the test itself goes on, and its next check of
    // AdUp then shows the missing press.
    ASSERT_NE(button, nullptr) << path;
    const auto& rect = static_cast<const engine::RectTransform&>(*button);
    // The centre is in the rect's own space; TransformPoint turns it into the screen point that
    // Tap expects.
    Tap(glm::vec2(rect.TransformPoint(glm::vec3(rect.rect().center(), 0.0f))));
  }
  [[nodiscard]] std::string AdUp() const {
    const auto screen = ads->network.CurrentScreen();
    // An empty string means that no ad is on the screen.
    return screen ? screen->placement : "";
  }
  // Waits out the countdown, then presses the overlay's close button as a player would.
  void WatchAndClose() {
    ASSERT_NE(AdUp(), "") << "an ad is up";
    // No countdown counts as 1 s left, so the wait goes on until one is there and has run out, or
    // until the frame limit.
    RunUntil([&] { return ads->overlay->CountdownLeft().value_or(1.0) <= 0.0; });
    const std::optional<glm::vec2> close = ads->overlay->CloseButtonPoint();
    ASSERT_TRUE(close);
    Tap(*close);
    EXPECT_EQ(AdUp(), "") << "the close button closed it";
    RunFrames(3);
  }
  [[nodiscard]] int Logged(const std::string& name) const {
    int count = 0;
    // The comparison adds 1 for each event of that name and 0 for the others.
    for (const sdk::LoggedEvent& event : log->Events()) count += event.name == name;
    return count;
  }
  // The in-level screen still plays: its colour button pours.
  void ExpectPlayable() {
    ASSERT_TRUE(menu->gameObject().activeInHierarchy());
    const auto& rect = static_cast<const engine::RectTransform&>(menu->bubbleBtns.front()->transform());
    const glm::vec2 at(rect.TransformPoint(glm::vec3(rect.rect().center(), 0.0f)));
    // The button is held down while the spawner is checked, since pouring is expected during the
    // press. The release below leaves no finger down for the caller's next tap.
    input->InjectPointer({at.x, kScreen.y - at.y}, engine::PointerAction::Down);
    RunFrames(10);
    EXPECT_TRUE(dm::IngameManager::Instance().machine->waterSpawner->IsSpawning())
        << "the colour button pours";
    input->InjectPointer({at.x, kScreen.y - at.y}, engine::PointerAction::Up);
    RunFrames(3);
  }

  // Declared first and so destroyed last: the preferences and analytics databases are files inside
  // it.
  dm::test::TempFolder folder;
  // AdWiring gets a pointer to these settings, so they are a member and not a local of Start.
  dm::app::ServiceSettings settings =
      dm::app::LoadServiceSettings(std::filesystem::path(DM_ASSETS_DIR) / "config" / "services.json");
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  // Built from the world, so it has to be declared after it.
  std::unique_ptr<engine::PhysicsWorld2D> physics = std::make_unique<engine::PhysicsWorld2D>(*world);
  // The world owns what these five pointers refer to. They are null until Start and valid until
  // TearDown drops the world.
  engine::Input* input = nullptr;
  sdk::LocalAdSdks* ads = nullptr;
  sdk::SqliteAnalyticsLog* log = nullptr;
  dm::TorvaneBridge* bridge = nullptr;
  IngameMenu* menu = nullptr;
};

TEST_F(AdButtons, HintAndSkipPayAfterTheirRewardedAdIsWatched) {
  Start(ForcedAdOutcome::Fill, 2);
  TapButton("Play/Hint");
  EXPECT_EQ(AdUp(), "ingame_hintreward");
  WatchAndClose();
  dm::HintMenu* hint = dm::UIManager::Instance().hintMenu.Get();
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->gameObject().activeSelf()) << "the hint screen opened";
  hint->Hide();
  RunFrames(30);

  // The first rewarded ad has been used up; Skip can show its own only after another has loaded.
  ASSERT_TRUE(RunUntil([&] { return bridge->IsRewardReady(); }));
  TapButton("Skip");
  EXPECT_EQ(AdUp(), "ingame_skipreward");
  WatchAndClose();
  EXPECT_EQ(dm::UserConfig::Instance().CurLevel(), 3);
  // One completed reward for the hint and one for the skip.
  EXPECT_EQ(Logged("ads_reward_complete"), 2);
}

TEST_F(AdButtons, ReplayShowsAnInterstitialOnceAdsAreDueAndReplaysWhenItCloses) {
  Start(ForcedAdOutcome::Fill, 3);
  dm::UserConfig::Instance().SetBestLevel(3);
  // Ads are not due at the start of play. These 960 frames, on top of the second in Start, take
  // the game past that wait.
  RunSeconds(16.0);
  // Building the scene may already have logged starts, so the test compares against this count
  // instead of a fixed number.
  const int starts = Logged("start_level");
  TapButton("Replay");
  EXPECT_EQ(AdUp(), "ingame_replay");
  EXPECT_EQ(Logged("start_level"), starts) << "the replay waits for the ad";
  WatchAndClose();
  EXPECT_EQ(Logged("start_level"), starts + 1);
  EXPECT_EQ(dm::UserConfig::Instance().CurLevel(), 3);
  // The tolerance covers the frames run from the close press on: 1 + 3 in Tap and 3 in
  // WatchAndClose, 7 in all or about 0.12 s.
  EXPECT_NEAR(bridge->lastTimeShowAd, world->time().time, 0.2);
}

TEST_F(AdButtons, APaidStickerGoesOnTheCupAfterItsAd) {
  Start(ForcedAdOutcome::Fill, 4);
  dm::UserConfig::Instance().SetAmountShowSticker(3);
  // The sticker comes up by itself after a while, so the wait gets its own limit of 7 s.
  ASSERT_TRUE(RunUntil([&] { return menu->stickerRect->gameObject().activeSelf(); }, 7 * 60));
  // Half a second for the sticker to settle before its position is read for the tap.
  RunFrames(30);
  const auto& sticker = *menu->stickerRect;
  Tap(glm::vec2(sticker.TransformPoint(glm::vec3(sticker.rect().center(), 0.0f))));
  EXPECT_EQ(AdUp(), "sticker_reward");
  WatchAndClose();
  EXPECT_EQ(dm::UserConfig::Instance().AmountShowSticker(), 4) << "the sticker went on the cup";
}

// With no ad to be had, every button that asks for one leaves a working screen.
class AdButtonsWithoutAds : public AdButtons, public ::testing::WithParamInterface<ForcedAdOutcome> {};

TEST_P(AdButtonsWithoutAds, EveryAdButtonLeavesAPlayableScreen) {
  Start(GetParam(), 4);
  dm::UserConfig::Instance().SetBestLevel(4);
  RunSeconds(16.0);
  // A rewarded button without an ad must give nothing away: the level stays at 4 and the colour
  // button still pours.
  for (const char* button : {"Play/Hint", "Skip"}) {
    TapButton(button);
    RunFrames(10);
    EXPECT_EQ(AdUp(), "") << button;
    EXPECT_EQ(dm::UserConfig::Instance().CurLevel(), 4) << button << " did nothing";
    ExpectPlayable();
  }
  // Replay is the opposite case. Its ad is no condition, so the level has to start again even
  // though none was shown.
  const int starts = Logged("start_level");
  TapButton("Replay");
  RunFrames(10);
  EXPECT_EQ(AdUp(), "");
  EXPECT_EQ(Logged("start_level"), starts + 1) << "the replay went ahead at once";
  RunSeconds(1.5);  // the set-up slides in again
  // From its second showing on the screen offers the daily bonus; the player closes it.
  if (dm::DailyBonusMenu* bonus = dm::UIManager::Instance().dailyBonusMenu.Get()) bonus->Hide();
  RunFrames(30);
  ExpectPlayable();
}

// Both outcomes run the same test, each on a new fixture: no ad ever loads, or one loads and then
// fails to show.
INSTANTIATE_TEST_SUITE_P(NoFillAndFailingShows, AdButtonsWithoutAds,
                         ::testing::Values(ForcedAdOutcome::NoFill, ForcedAdOutcome::FailShow));

}  // namespace

namespace {

// The shop's native-ad item takes its cell, filled, exactly when the network has a native ad for it.
class ShopNativeItem : public AdButtons, public ::testing::WithParamInterface<ForcedAdOutcome> {};

TEST_P(ShopNativeItem, TakesItsCellOnlyWhenANativeAdHasLoaded) {
  Start(GetParam(), 2);
  RunSeconds(3.0);  // the native ad loads, or fails to
  dm::UIManager& screens = dm::UIManager::Instance();
  screens.ShowShopSkinMenu(dm::ShopSkinMenu::kFromIngame);
  RunFrames(3);
  const dm::ShopSkinMenu* shop = screens.shopSkinMenu.Get();
  ASSERT_NE(shop, nullptr);
  ASSERT_TRUE(shop->itemNativeUI);
  // Fill should give an active item with a headline; NoFill should leave the item inactive. The
  // view exists in both cases, so it is asserted before the split.
  const bool filled = GetParam() == ForcedAdOutcome::Fill;
  EXPECT_EQ(shop->itemNativeUI->activeSelf(), filled);
  const dm::NativeAdView* view = shop->nativeAdView.Get();
  ASSERT_NE(view, nullptr);
  if (filled) {
    EXPECT_FALSE(view->headlineTxt->text().empty()) << "the ad's headline is in the item";
  }
}

INSTANTIATE_TEST_SUITE_P(FillAndNoFill, ShopNativeItem,
                         ::testing::Values(ForcedAdOutcome::Fill, ForcedAdOutcome::NoFill));

}  // namespace
