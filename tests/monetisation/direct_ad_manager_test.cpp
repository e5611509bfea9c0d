/*
 * Runs the direct ad manager, the bridge's fallback to it, the native ad view, the app-open rules
 * and the attribution listener against a simulated ad network. A typical test runs frames until an
 * ad is held, shows and closes it, then reads the bridge's flags, the recorded events and the
 * network's current screen. Retry waits are measured on the world's clock, while the app-open
 * fixture owns two clocks and moves them by hand. Tests that need other network settings drop the
 * world, then the ad SDKs, and build both again.
 */
#include <gtest/gtest.h>

#include "engine/scene/rect_transform.h"
#include "engine/ui/text.h"
#include "monetisation/ad_fixture.h"
#include "monetisation/ads_loading_screen.h"
#include "monetisation/app_open_ad_manager.h"
#include "monetisation/native_ad_view.h"

namespace {

using ads_test::AdTest;
using ads_test::TimedAnalytics;
using sdk::ForcedAdOutcome;

// Stands in for the screen manager's ads-loading popup.
class LoadingPopup final : public engine::Component, public dm::AdsLoadingScreen {
 public:
  int shows = 0;
  int hides = 0;
  std::string description;
  void ShowAdsLoadingMenu(const std::string& text) override {
    ++shows;
    description = text;
  }
  void HideAdsLoadingMenu() override { ++hides; }
};

class DirectAds : public AdTest {
 protected:
  void SetUp() override {
    AdTest::SetUp();
    popup = &world->CreateObject("Popup").AddComponent<LoadingPopup>();
    // The popup lives in the world, so the base SetUp has to come first; the slot is how the ad
    // code finds it.
    dm::ServiceSlot<dm::AdsLoadingScreen>::Install(*popup);
  }
  LoadingPopup* popup = nullptr;
};

TEST_F(DirectAds, WithNoInterstitialHeldTheCloseStepRunsDuringTheRequestAndALoadFollows) {
  int closes = 0;
  // No frame has run since the setup, so no ad is held. The close step must run inside this call,
  // or a game waiting for it would stay stuck.
  direct->ShowInterAds("win", engine::OwnedCallback<>(*bridge, [&] { ++closes; }));
  EXPECT_EQ(closes, 1) << "at once: nothing is initialised yet";
  EXPECT_EQ(popup->shows, 0);
  RunFrames(2);
  // A flag left set here would keep app-open ads away on the next return to the foreground, as the
  // last AdTest case shows.
  EXPECT_FALSE(bridge->resumeFromAds);
  EXPECT_TRUE(RunUntil([&] { return direct->IsInterAdsReady(); })) << "the request started a load";
}

TEST_F(DirectAds, AShownInterstitialOpensBehindTheLoadingPopupAndReportsCurrencyUnits) {
  ASSERT_TRUE(RunUntil([&] { return direct->IsInterAdsReady(); }));
  int closes = 0;
  direct->ShowInterAds("win", engine::OwnedCallback<>(*bridge, [&] { ++closes; }));
  EXPECT_EQ(popup->shows, 1);
  EXPECT_EQ(popup->description, "Ads Loading...");
  EXPECT_TRUE(bridge->resumeFromAds);
  RunFrames(2);
  EXPECT_EQ(popup->hides, 1) << "hidden once the ad opened";
  CloseAdAfter(3.5);
  EXPECT_EQ(closes, 1);
  // This is the time of the close, not of the opening, which lies about 3.5 s back and far outside
  // the tolerance.
  EXPECT_NEAR(bridge->lastTimeShowAd, world->time().time, 0.1);
  EXPECT_FALSE(bridge->resumeFromAds);

  // 1500 micro-units are 0.0015 US dollars, in the events, the attribution map and the record alike.
  const TimedAnalytics::Call* impression = analyticsService.Last("ad_impression_abi");
  ASSERT_NE(impression, nullptr);
  // Vectors compare element by element, so the order counts too. The amount is text here, whereas
  // the mediation tests find a double in "ad_impression".
  const std::vector<sdk::Parameter> expected{{"ad_platform", std::string("LocalTestNetwork")},
                                             {"ad_source", std::string("localtestnetwork")},
                                             {"ad_unit_name", std::string("inter")},
                                             {"ad_format", std::string("custom")},
                                             {"value", std::string("0.0015")},
                                             {"currency", std::string("USD")}};
  EXPECT_EQ(impression->parameters, expected);
  ASSERT_FALSE(attribution.revenue.empty());
  EXPECT_DOUBLE_EQ(attribution.revenue.back().amount, 0.0015);
  EXPECT_EQ(attribution.revenue.back().monetizationNetwork, "LocalTestNetwork");
  ASSERT_FALSE(attribution.events.empty());
  EXPECT_EQ(attribution.events.back().first, "af_ad_revenue");
  EXPECT_EQ(attribution.events.back().second[4], (std::pair<std::string, std::string>{"value", "0.0015"}));
}

TEST_F(DirectAds, TheBridgeFallsBackToTheDirectNetworkWhenMediationHasNoInterstitial) {
  dm::UserConfig::Instance().SetBestLevel(3);
  ASSERT_TRUE(RunUntil([&] { return direct->IsInterAdsReady() && mediation->IsInterAdsReady(); }));
  // The first request does not skip the time check, so the 15 s interval has to run out first.
  RunSeconds(16.0);
  // Each request adds its own weight, 1, 10 or 100, so the sum tells which close steps ran: 10
  // after the refused one, 11 after the first ad closes, 111 at the end.
  int closes = 0;
  bridge->ShowInterstitial("win", engine::OwnedCallback<>(*bridge, [&] { ++closes; }), false);
  RunFrames(2);
  ASSERT_TRUE(ads->network.CurrentScreen());
  EXPECT_EQ(ads->network.CurrentScreen()->placement, "win") << "mediation first";
  // A second request while the first is up closes at once and leaves the first one's step alone.
  bridge->ShowInterstitial("lose", engine::OwnedCallback<>(*bridge, [&] { closes += 10; }), true);
  RunFrames(3);
  EXPECT_EQ(closes, 10);
  ads->network.Force(ForcedAdOutcome::NoFill);  // mediation's reload after this ad finds nothing
  CloseAdAfter(3.5);
  EXPECT_EQ(closes, 11);
  RunFrames(2);
  ASSERT_FALSE(mediation->IsInterAdsReady());
  // The time check is skipped because an ad has only just closed. The direct network still holds
  // the ad it loaded before it was told to find nothing, so it can serve this request.
  bridge->ShowInterstitial("shop_skin", engine::OwnedCallback<>(*bridge, [&] { closes += 100; }), true);
  RunFrames(2);
  ASSERT_TRUE(ads->network.CurrentScreen());
  EXPECT_EQ(ads->network.CurrentScreen()->placement, "inter") << "the direct network's own ad";
  CloseAdAfter(3.5);
  EXPECT_EQ(closes, 111);
}

TEST_F(AdTest, NativeLoadFailuresRetryAfterFourEightSixteenThirtyTwoSixtyFour) {
  // The world goes first because its managers hold pointers into the ad SDKs. The rebuilt network
  // fails every load from the very first one.
  world.reset();
  ads.reset();
  world = std::make_unique<engine::World>();
  sdk::LocalAdNetworkSettings settings = Instant();
  settings.forced = ForcedAdOutcome::NoFill;
  Build(settings);
  std::vector<double> attempts;
  // The counter is expected to start at 1, so its first change marks the first failed load. The
  // times of these changes are then one retry wait apart.
  int seen = 1;
  // At sixty frames a second this is 260 s, enough for the 4 + 8 + 16 + 32 + 64 = 124 s between
  // the first failure and the sixth.
  for (int frame = 0; frame < 260 * 60; ++frame) {
    Step();
    if (direct->retryAttemptNative != seen) {
      seen = direct->retryAttemptNative;
      attempts.push_back(world->time().time);
    }
  }
  // Five gaps need six times; the loop below reads attempts[i + 1] up to index 5.
  ASSERT_GE(attempts.size(), 6u);
  const double expected[] = {4, 8, 16, 32, 64};
  for (std::size_t i = 0; i < 5; ++i)
    EXPECT_NEAR(attempts[i + 1] - attempts[i], expected[i], 0.05) << "retry " << i + 1;
}

TEST_F(DirectAds, TheNativeViewHidesUntilAnAdLoadsThenShowsItsHeadline) {
  world.reset();
  ads.reset();
  world = std::make_unique<engine::World>();
  sdk::LocalAdNetworkSettings settings = Instant();
  settings.Of(sdk::AdFormat::Native).loadSeconds = 2.0;
  Build(settings);
  engine::GameObject& slot = world->CreateUiObject("Slot");
  RunFrames(1);
  // Built while the 2 s load is still running, so the view has to hide itself. After 3 s it must
  // have come back without another call from the test.
  dm::NativeAdView& view = dm::BuildNativeAdView(static_cast<engine::RectTransform&>(slot.transform()));
  EXPECT_FALSE(view.gameObject().activeSelf()) << "no native ad yet";
  RunSeconds(3.0);
  EXPECT_TRUE(view.gameObject().activeSelf());
  EXPECT_FALSE(view.headlineTxt->text().empty());
}

// The app-open rules on a manager of its own, with clocks the test moves.
class AppOpenAds : public AdTest {
 protected:
  void SetUp() override {
    AdTest::SetUp();
    // The manager shares the fixture's network but posts to a mailbox of its own, which Pump
    // drains. The clocks are read through the lambdas, so a change to either field takes effect at
    // the manager's next look.
    manager = std::make_unique<dm::AppOpenAdManager>(
        &ads->direct, "app-open-unit", mail, [this] { return engineTime; }, [this] { return utc; });
  }
  // Step lets the network answer and Drain runs what the answers posted. Three rounds leave room
  // for a chain, such as a handled close that starts a load whose answer must be handled in turn.
  void Pump() {
    for (int i = 0; i < 3; ++i) {
      Step();
      mail->Drain();
    }
  }
  // Loads at the present utc and then moves the clock on, so the ad gets the given age without any
  // waiting. Engine time stays put. A failed ASSERT leaves this helper only, not the calling test.
  void LoadedAgo(std::chrono::minutes age) {
    manager->LoadAppOpenAd();
    Pump();
    ASSERT_TRUE(manager->HoldsAd());
    utc += age;
  }
  [[nodiscard]] bool Showing() const {
    const auto screen = ads->network.CurrentScreen();
    return screen && screen->format == sdk::AdFormat::AppOpen;
  }

  std::shared_ptr<dm::MainThreadInbox> mail = std::make_shared<dm::MainThreadInbox>();
  // Seconds used for the pause after a close, kept in lastTimeShowAds; utc is the clock for the
  // age of an ad, kept in loadTime.
  double engineTime = 100.0;
  std::chrono::system_clock::time_point utc{std::chrono::hours(1000)};
  std::unique_ptr<dm::AppOpenAdManager> manager;
};

TEST_F(AppOpenAds, AnAdUnderFourHoursOldShowsAndOneOfFourHoursIsReplaced) {
  using std::chrono::minutes;
  struct Case {
    minutes age;
    bool shows;
  };
  // Four hours are 240 minutes, so the cases sit on the last whole minute that is allowed and on
  // the limit itself.
  for (const Case c : {Case{minutes(239), true}, Case{minutes(240), false}}) {
    SCOPED_TRACE("age " + std::to_string(c.age.count()) + " min");
    LoadedAgo(c.age);
    manager->ShowAdIfAvailable();
    Pump();
    EXPECT_EQ(Showing(), c.shows);
    if (c.shows) {
      EXPECT_TRUE(manager->isShowingAd);
      overlay->PressedCloseBtn();
      Pump();
      EXPECT_FALSE(manager->isShowingAd);
      EXPECT_DOUBLE_EQ(manager->lastTimeShowAds, engineTime);
      // Takes the next case beyond the pause after a close, so that the ad's age alone decides it.
      engineTime += 20.0;
    } else {
      EXPECT_TRUE(manager->HoldsAd()) << "a fresh one was loaded in its place";
      // The clock was moved on after the first load, so only a load made during the refused
      // request can carry the present time.
      EXPECT_EQ(manager->loadTime, utc);
    }
  }
}

TEST_F(AppOpenAds, TenSecondsAfterACloseNothingShowsAndTheAdIsReloadedSixteenSecondsAfterItShows) {
  LoadedAgo(std::chrono::minutes(1));
  manager->ShowAdIfAvailable();
  Pump();
  ASSERT_TRUE(Showing());
  EXPECT_EQ(analyticsService.Count("aoa_impression"), 1);
  overlay->PressedCloseBtn();
  Pump();
  ASSERT_TRUE(manager->HoldsAd()) << "closing reloads";
  // The close came at engine time 100. The request at 110 is refused and the one at 116 goes
  // through.
  engineTime += 10.0;
  // Without this minute the reload made at the close and the one made by the refused request would
  // carry the same loadTime and could not be told apart.
  utc += std::chrono::minutes(1);
  manager->ShowAdIfAvailable();
  Pump();
  EXPECT_FALSE(Showing());
  EXPECT_EQ(manager->loadTime, utc) << "the held ad was replaced by a new load";
  engineTime += 6.0;
  manager->ShowAdIfAvailable();
  Pump();
  EXPECT_TRUE(Showing());
}

TEST_F(AdTest, ComingBackToTheForegroundShowsAnAppOpenAdOnlyWhenNoOtherAdIsUp) {
  // A cold start never shows one: the first chance is a return to the foreground.
  RunSeconds(2.0);
  EXPECT_FALSE(ads->network.CurrentScreen());
  ASSERT_NE(direct->AppOpenAds(), nullptr);
  ASSERT_TRUE(direct->AppOpenAds()->HoldsAd());
  // Set by hand to stand for another ad being up; no real one is shown.
  bridge->resumeFromAds = true;
  ads->network.NotifyAppState(sdk::AppState::Foreground);
  RunFrames(3);
  EXPECT_FALSE(ads->network.CurrentScreen()) << "an interstitial or rewarded ad is up";
  bridge->resumeFromAds = false;
  // Leaving shows nothing, and the refused return above must not have left a show waiting now that
  // the flag is clear.
  ads->network.NotifyAppState(sdk::AppState::Background);
  RunFrames(3);
  EXPECT_FALSE(ads->network.CurrentScreen());
  ads->network.NotifyAppState(sdk::AppState::Foreground);
  RunFrames(3);
  ASSERT_TRUE(ads->network.CurrentScreen());
  EXPECT_EQ(ads->network.CurrentScreen()->format, sdk::AdFormat::AppOpen);
}

}  // namespace

#include "engine/prefs/sqlite_db.h"
#include "monetisation/attribution_listener.h"
#include "sdk/analytics/attribution_sqlite_log.h"

namespace {

TEST_F(AdTest, TheAttributionListenerStartsTheServiceAndLogsWhatItHears) {
  dm::test::TempFolder files;
  const auto file = files / "analytics.db";
  {
    sdk::AttributionSqliteLog service(file);
    engine::GameObject& object = world->CreateObject("Attribution");
    // Kept inactive while the fields are filled in, so the listener does not start without its
    // service.
    object.SetActive(false);
    auto& listener = object.AddComponent<dm::AttributionListener>();
    listener.service = &service;
    listener.devkey = "key";
    listener.appID = "games.drinkmix.app";
    listener.host = "attribution.local";
    object.SetActive(true);
    RunFrames(2);
    // Sent after two frames, once the listener has started the ad-revenue module. The row counted
    // at the end depends on that.
    service.LogAdRevenue({"Net", "direct", "USD", 0.25, {}});
    // The listener holds a plain pointer to the service, so it is destroyed, with a frame to
    // finish that, before the block ends the service. The file is then read with the writer gone.
    world->Destroy(object);
    RunFrames(1);
  }
  engine::SqliteDb db = engine::SqliteDb::Open(file);
  EXPECT_EQ(db.QueryText("SELECT group_concat(line, '|') FROM attribution_log ORDER BY id"),
            "initialised for app games.drinkmix.app|started on attribution.local|"
            "conversion data: {\"af_status\":\"Organic\"}|ad-revenue module started");
  EXPECT_EQ(db.QueryInt64("SELECT count(*) FROM ad_revenue"), 1) << "the ad-revenue module runs";
}

}  // namespace
