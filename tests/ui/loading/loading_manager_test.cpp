/*
 * Runs the loading scene on the fixed frame clock and checks what a player would see: a waiting
 * effect for 6 s, then a network gate that leads either to a notice with a retry button or to a
 * bar that fills before the game scene appears. The fixture wires the bridge and the scene by
 * hand, and RunFor steps the world and stores one FrameLook per frame. Tests search that record
 * with First, because the loading scene itself is gone after the switch. TearDown restores the
 * process-wide reachability and log settings.
 */
#include "ui/loading/loading_manager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/remote/remote_config.h"
#include "engine/core/log.h"
#include "engine/core/runtime_settings.h"
#include "engine/net/reachability.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/world.h"
#include "monetisation/analytics_manager.h"
#include "monetisation/torvane_bridge.h"
#include "sdk/analytics/analytics_service.h"
#include "support/temp_folder.h"
#include "support/world_fixture.h"
#include "ui/controls/animated_button.h"
#include "ui/screens/notice_panel.h"
#include "ui/screens/notice_panel_template.h"

namespace {
using dm::LoadingManager;
using engine::NetworkReachability;

/// Keeps the user properties the loading scene sends.
class PropertyRecorder final : public sdk::AnalyticsService {
 public:
  std::vector<std::pair<std::string, std::string>> properties;

  // Reports 0 before returning, so nothing that waits for this answer is held up to a later frame.
  void CheckAndFixDependencies(std::function<void(int)> done) override { done(0); }
  void LogEvent(std::string_view) override {}
  void LogEvent(std::string_view, std::string_view, std::string_view) override {}
  void LogEvent(std::string_view, std::span<const sdk::Parameter>) override {}
  void SetUserProperty(std::string_view name, std::string_view value) override {
    properties.emplace_back(name, value);
  }
  void LogAppOpen() override {}
};

/// What one frame of the loading scene showed.
struct FrameLook {
  double time = 0.0;
  bool waiting = false;   // the waiting effect
  bool barShown = false;  // the loading bar group
  bool noticeShown = false;
  float progress = -1.0f;  // of the scene load; -1 before it started
  float barWidth = 0.0f;
  bool inGame = false;
};

// A three-element level order: tells the scene default (35 levels) from one "fetched" during the wait.
constexpr const char* kFetchedOrder =
    R"({"levels":[{"level":1,"prefab":7},{"level":2,"prefab":8},{"level":3,"prefab":9}]})";

// Builds the world around the loading scene and keeps the frame record. Components in the world
// point at members of this fixture, so the world has to go before they do.
class LoadingManagerTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    // Fixes the network state, so the result does not depend on the machine running the test.
    engine::Reachability::Default().SetOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
    world->SetPrefs(std::make_unique<engine::Prefs>(folder / "progress.db"));
    settings = &world->services().Add(std::make_unique<engine::RuntimeSettings>());
    // Differs from the 60 the loading scene sets, so the change can be seen.
    settings->targetFrameRate = 30;
    // The game scene is just a marker object; finding it is how Look knows that the switch has
    // happened.
    world->scenes().Register(1, "Game", [](engine::World& scene) { scene.CreateObject("GameMarker"); });
    AddBridge();
  }
  void TearDown() override {
    // First, so that components are destroyed while the recorder, the prefs folder and the network
    // override still exist.
    WorldTest::TearDown();
    engine::Reachability::Default().SetOverride(std::nullopt);
    // The loading scene turns logging off for the whole process; tests that run later need it on
    // again.
    engine::log::SetEnabled(true);
  }

  void AddBridge() {
    engine::GameObject& object = world->CreateObject("TorvaneBridge");
    // Stays inactive while its components are added and wired, so none of them becomes active with
    // an empty reference.
    object.SetActive(false);
    auto& analytics = object.AddComponent<dm::AnalyticsManager>();
    analytics.service = &analyticsService;
    auto& bridge = object.AddComponent<dm::TorvaneBridge>();
    bridge.analytics = analytics;
    bridge.applicationVersion = "2.5.0";
    // The bridge has to outlive the loading scene, which the switch to the game scene destroys.
    world->KeepAcrossScenes(object);
    object.SetActive(true);
  }

  /// The loading scene as the app builds it, with logic only: effect, bar, notice with retry.
  LoadingManager& BuildLoadingScene() {
    engine::GameObject& root = world->CreateUiObject("LoadingCanvas");
    // Inactive until every slot of the manager is filled; switching it on at the end is what
    // starts the loading sequence.
    root.SetActive(false);
    LoadingManager& manager = root.AddComponent<LoadingManager>();
    manager.vfx = world->CreateUiObject("Vfx", &root.transform());
    engine::GameObject& group = world->CreateUiObject("Loading", &root.transform());
    manager.loadingObj = group;
    engine::GameObject& fill = world->CreateUiObject("Fill", &group.transform());
    auto& fillRect = static_cast<engine::RectTransform&>(fill.transform());
    // Any width but zero: the later check that the bar starts empty then proves that the manager
    // resets it.
    fillRect.SetSizeDelta({321.0f, 60.0f});
    manager.loadingRect = fillRect;
    engine::GameObject& noticeRoot = world->CreateUiObject("Notice", &root.transform());
    dm::NoticePanelParts parts = dm::BuildNoticePanel(noticeRoot, "Retry");
    parts.panel.checkInternet = false;
    (void)parts.button.onClick().AddListener(manager, [&manager] { manager.PressedRetryBtn(); });
    manager.noticePanel = parts.panel;
    // Kept so that tests can press the real button, which reaches the manager through the listener
    // added above.
    retry = parts.button;
    notice = parts.panel;
    root.SetActive(true);
    return manager;
  }

  // Takes a Ref because the manager dies during the run. From then on only time and inGame are
  // read, and the other fields keep their defaults.
  [[nodiscard]] FrameLook Look(const engine::Ref<LoadingManager>& manager) const {
    FrameLook look;
    look.time = world->time().time;
    look.inGame = world->Find("GameMarker") != nullptr;
    if (const LoadingManager* live = manager.Get()) {
      look.waiting = live->vfx->activeSelf();
      look.barShown = live->loadingObj->activeSelf();
      look.noticeShown = live->noticePanel->gameObject().activeSelf();
      look.barWidth = live->loadingRect->sizeDelta().x;
      // Null until the scene load begins, which leaves progress at -1.
      if (const engine::AsyncLoad* load = live->SceneLoad()) look.progress = load->progress();
    }
    return look;
  }

  /// Frames until `seconds` of game time have passed, recording each.
  void RunFor(double seconds, const engine::Ref<LoadingManager>& manager) {
    const double end = world->time().time + seconds;
    // The small margin absorbs rounding in the summed 1/60 s steps; without it a clock a hair
    // short of the end would run one frame too many.
    while (world->time().time + 1e-9 < end) {
      world->Frame(testing_support::kFrame);
      looks.push_back(Look(manager));
    }
  }

  // Returns the earliest recorded frame that fits, or null. The pointer goes into looks, so it is
  // valid only until the next RunFor or clear.
  template <class Pred>
  [[nodiscard]] const FrameLook* First(Pred holds) const {
    for (const FrameLook& look : looks) {
      if (holds(look)) return &look;
    }
    return nullptr;
  }

  [[nodiscard]] int PropertyCount(const std::string& name) const {
    int count = 0;
    // Counts repeats too, so a property sent twice shows up as 2.
    for (const auto& [key, value] : analyticsService.properties) count += key == name ? 1 : 0;
    return count;
  }

  dm::test::TempFolder folder;
  PropertyRecorder analyticsService;
  engine::RuntimeSettings* settings = nullptr;
  engine::Ref<dm::AnimatedButton> retry;
  engine::Ref<dm::NoticePanel> notice;
  std::vector<FrameLook> looks;
};

TEST_F(LoadingManagerTest, StartSetsTheRuntimeSettingsAndShowsTheWaitingEffect) {
  engine::Ref<LoadingManager> manager = BuildLoadingScene();
  RunFor(testing_support::kFrame, manager);
  EXPECT_FALSE(engine::log::IsEnabled());
  EXPECT_EQ(settings->targetFrameRate, 60);
  EXPECT_EQ(settings->sleepTimeout, engine::RuntimeSettings::kNeverSleep);
  EXPECT_TRUE(looks.back().waiting);
  EXPECT_FALSE(looks.back().barShown);
  EXPECT_FALSE(looks.back().noticeShown);
}

// The order of a start with a connection, on the fixed clock.
TEST_F(LoadingManagerTest, OnlineStartWaitsPassesTheGateThenFillsTheBarBeforeTheGameScene) {
  engine::Ref<LoadingManager> manager = BuildLoadingScene();
  RunFor(3.0, manager);
  dm::RemoteConfig::GetOrCreate().SetLevelDatas(kFetchedOrder);  // a fetch that lands during the wait
  // 13 s in all, well past the switch expected at about 8.1 s.
  RunFor(10.0, manager);

  const FrameLook* gate = First([](const FrameLook& l) { return l.barShown; });
  const FrameLook* held =
      First([](const FrameLook& l) { return l.progress >= LoadingManager::kHeldProgress; });
  const FrameLook* game = First([](const FrameLook& l) { return l.inGame; });
  // Fatal, since the checks below dereference all three frames.
  ASSERT_TRUE(gate && held && game);
  // The frames lie side by side in looks, so the one before the first game frame is the last look
  // at the loading scene.
  const FrameLook& lastLoading = *(game - 1);
  // The first frame at or after t. The result is dereferenced unchecked, so t must lie within the
  // recorded 13 s.
  const auto at = [&](double t) { return *First([t](const FrameLook& l) { return l.time >= t - 1e-9; }); };

  // The gate is due at 6.0 s, the held load three frames later at 6.05 s, and the game scene near
  // 8.08 s. That last value builds on the measured hold time, so a small shift in the hold is not
  // counted twice. The tolerance is 1.5 frames, or 25 ms.
  struct Timing {
    const char* what;
    double seconds;
    double expected;
  } timings[] = {
      {"gate after the fixed wait", gate->time, 6.0},
      {"load held at 0.9 a few frames later", held->time, 6.0 + 3 * testing_support::kFrame},
      {"game scene after the 2 s fill", game->time, held->time + 2.0 + 2 * testing_support::kFrame},
  };
  for (const Timing& t : timings) EXPECT_NEAR(t.seconds, t.expected, 1.5 * testing_support::kFrame) << t.what;

  EXPECT_TRUE(at(5.9).waiting);
  EXPECT_FALSE(at(5.9).barShown);
  EXPECT_FALSE(gate->waiting);
  EXPECT_FLOAT_EQ(gate->barWidth, 0.0f) << "the bar starts empty";
  // 700 units in 2 s is 120 frames of about 5.83 each, so half the time gives 350, give or take
  // one frame's growth.
  EXPECT_NEAR(at(held->time + 1.0).barWidth, 350.0f, 700.0f / 120.0f + 0.01f) << "linear fill";
  EXPECT_FLOAT_EQ(lastLoading.barWidth, LoadingManager::kBarFullWidth);
  EXPECT_GE(game->time - held->time, 2.0) << "never earlier than 2 s after the load reached 0.9";
  EXPECT_FALSE(manager) << "the loading scene is gone with the switch";

  const dm::RemoteConfig& remote = *dm::RemoteConfig::Existing();
  ASSERT_TRUE(remote.levelConfig);
  EXPECT_EQ(remote.levelConfig->levels.size(), 3u)
      << "the order fetched during the wait applies in this start";
}

TEST_F(LoadingManagerTest, OfflineStartShowsTheNoticeAndLoadsNothingUntilARetryFindsTheNetwork) {
  engine::Reachability::Default().SetOverride(NetworkReachability::NotReachable);
  engine::Ref<LoadingManager> manager = BuildLoadingScene();
  // Two frames of slack past the 6 s wait, so the gate has surely decided.
  RunFor(6.0 + 2 * testing_support::kFrame, manager);
  ASSERT_TRUE(looks.back().noticeShown);
  EXPECT_EQ(notice->contentTxt->text(), "Internet Connection Error");
  EXPECT_FALSE(looks.back().waiting);
  EXPECT_FALSE(looks.back().barShown);
  EXPECT_TRUE(dm::RemoteConfig::Existing()->levelConfig)
      << "the level order is parsed without a connection too";
  RunFor(20.0, manager);
  // Still -1 after some 26 s, so no scene load was ever started.
  EXPECT_LT(looks.back().progress, 0.0f) << "no time-out leads past the notice";
  EXPECT_FALSE(First([](const FrameLook& l) { return l.barShown || l.inGame; }));

  // Retry while still offline: the effect again, a full wait, the notice again.
  looks.clear();
  retry->Press();
  const double retriedAt = world->time().time;
  RunFor(testing_support::kFrame, manager);
  EXPECT_TRUE(looks.back().waiting);
  RunFor(6.5, manager);
  // A frame counts as the second notice only once the waiting effect has been put away again.
  const FrameLook* again = First([](const FrameLook& l) { return l.noticeShown && !l.waiting; });
  ASSERT_TRUE(again);
  EXPECT_NEAR(again->time - retriedAt, 6.0, 1.5 * testing_support::kFrame);

  // Retry twice with the network back: one wait, one scene load, the game.
  engine::Reachability::Default().SetOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
  looks.clear();
  retry->Press();
  RunFor(1.0, manager);
  manager->PressedRetryBtn();  // the second press restarts the wait; there is still only one pass
  const double lastPress = world->time().time;
  // This ends 6.9 s after the first press but 5.9 s after the second. Had the first wait still
  // been running, the bar would have appeared 5 s into this stretch.
  RunFor(5.9, manager);
  EXPECT_FALSE(First([](const FrameLook& l) { return l.barShown; })) << "the second press restarted the wait";
  // Reaches 8.9 s after the last press, enough for the 6 s wait, the 2 s fill and the switch.
  RunFor(3.0, manager);
  const FrameLook* gate = First([](const FrameLook& l) { return l.barShown; });
  ASSERT_TRUE(gate);
  EXPECT_NEAR(gate->time - lastPress, 6.0, 1.5 * testing_support::kFrame);
  EXPECT_TRUE(First([](const FrameLook& l) { return l.inGame; }));
}

// "IsFirstOpen" goes from absent to 1 once, on the first start past the gate; the facts go with it.
TEST_F(LoadingManagerTest, FirstOpenFactsAreSentOnceOnTheFirstStartPastTheGate) {
  // One stored first-open state and connection, with what must be stored and sent afterwards. In
  // the offline row the expected 0 is the fallback of GetInt: nothing was written, so a later
  // online start still counts as the first.
  struct Case {
    const char* name;
    bool online;
    std::optional<int> storedBefore;
    int expectedStored;
    int expectedLevelFacts;
  } cases[] = {
      {"fresh install online", true, std::nullopt, 1, 1},
      {"fresh install offline", false, std::nullopt, 0, 0},
      {"later start online", true, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Destroys the old world before the new one is built; assigning directly would have both alive
    // for a moment.
    world.reset();
    world = std::make_unique<engine::World>();
    analyticsService.properties.clear();
    looks.clear();
    dm::test::TempFolder store;
    world->SetPrefs(std::make_unique<engine::Prefs>(store / "progress.db"));
    // Written before the scene exists, so the loading code finds it like a value left by an
    // earlier run.
    if (c.storedBefore) world->prefs()->SetInt("IsFirstOpen", *c.storedBefore);
    world->scenes().Register(1, "Game", [](engine::World& scene) { scene.CreateObject("GameMarker"); });
    AddBridge();
    engine::Reachability::Default().SetOverride(c.online ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                         : NetworkReachability::NotReachable);
    engine::Ref<LoadingManager> manager = BuildLoadingScene();
    // Just past the gate at 6 s and well before the switch near 8.1 s, so only the gate's own
    // effects are measured.
    RunFor(6.2, manager);
    EXPECT_EQ(world->prefs()->GetInt("IsFirstOpen", 0), c.expectedStored);
    EXPECT_EQ(PropertyCount("level_reach"), c.expectedLevelFacts);
    EXPECT_EQ(PropertyCount("app_version"), c.expectedLevelFacts);
    if (c.expectedLevelFacts > 0) {
      // The order matters as well: the level is sent ahead of the version, and a fresh install
      // reports level 1.
      EXPECT_EQ(analyticsService.properties.front(),
                std::make_pair(std::string("level_reach"), std::string("1")));
    }
  }
}

}  // namespace
