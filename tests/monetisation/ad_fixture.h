/*
 * Builds a world in which the bridge, the analytics manager and both ad managers share one object
 * and talk to a local ad network. Build wires them while the object is inactive and then switches
 * it on, so a replacement service must be set before that call. Each step runs one frame and then
 * waits for the network's thread, which keeps the order of events the same from run to run. Two
 * recorders keep what reaches analytics and attribution, and the game time on each analytics event
 * lets a test measure the delay between attempts.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/progress/user_config.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "monetisation/analytics_manager.h"
#include "monetisation/direct_ad_manager.h"
#include "monetisation/mediation_ad_manager.h"
#include "monetisation/torvane_bridge.h"
#include "sdk/ads/local_ad_sdks.h"
#include "sdk/analytics/attribution_service.h"
#include "support/temp_folder.h"

namespace ads_test {

/// Keeps every analytics event with the game time it arrived at and the thread it arrived on.
class TimedAnalytics final : public sdk::AnalyticsService {
 public:
  struct Call {
    std::string name;
    std::vector<sdk::Parameter> parameters;
    double at = 0.0;
  };
  // Set by Build; events recorded while it is null get the time 0.
  engine::World* world = nullptr;
  std::vector<Call> events;
  // Taken when the recorder is constructed, so the fixture has to be created on the thread that
  // later runs the frames.
  std::thread::id mainThread = std::this_thread::get_id();
  bool offMainThread = false;

  // Answers before it returns, on the caller's own thread, so no test here has to wait for the
  // check.
  void CheckAndFixDependencies(std::function<void(int)> done) override { done(0); }
  void LogEvent(std::string_view name) override { Record(name, {}); }
  void LogEvent(std::string_view name, std::string_view param, std::string_view value) override {
    Record(name, {sdk::Parameter{std::string(param), std::string(value)}});
  }
  void LogEvent(std::string_view name, std::span<const sdk::Parameter> parameters) override {
    Record(name, {parameters.begin(), parameters.end()});
  }
  void SetUserProperty(std::string_view, std::string_view) override {}
  void LogAppOpen() override {}

  // Times come back in order of arrival, so the difference between neighbours is the delay between
  // two attempts.
  [[nodiscard]] std::vector<double> TimesOf(const std::string& name) const {
    std::vector<double> times;
    for (const Call& call : events)
      if (call.name == name) times.push_back(call.at);
    return times;
  }
  [[nodiscard]] int Count(const std::string& name) const { return static_cast<int>(TimesOf(name).size()); }
  // Searches from the newest event back and gives null if there is none. The pointer leads into
  // the list and may dangle once another event is recorded.
  [[nodiscard]] const Call* Last(const std::string& name) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (it->name == name) return &*it;
    return nullptr;
  }

 private:
  void Record(std::string_view name, std::vector<sdk::Parameter> parameters) {
    // Once set, the flag stays set, so a single call from another thread is still visible at the
    // end of a test.
    if (std::this_thread::get_id() != mainThread) offMainThread = true;
    events.push_back({std::string(name), std::move(parameters), world ? world->time().time : 0.0});
  }
};

/// Keeps attribution events and revenue records.
class RecordingAttribution final : public sdk::AttributionService {
 public:
  std::vector<std::pair<std::string, sdk::AttributionValues>> events;
  std::vector<sdk::AdRevenueRecord> revenue;
  std::vector<std::string> lines;
  void SetHost(std::string_view) override {}
  void Init(std::string_view, std::string_view, std::weak_ptr<sdk::AttributionConversionListener>) override {}
  void Start() override {}
  void StartAdRevenue() override {}
  void SendEvent(std::string_view name, const sdk::AttributionValues& values) override {
    events.emplace_back(std::string(name), values);
  }
  void LogAdRevenue(const sdk::AdRevenueRecord& record) override { revenue.push_back(record); }
  void WriteLog(std::string_view text) override { lines.emplace_back(text); }
  [[nodiscard]] int Count(const std::string& name) const {
    int count = 0;
    // Each comparison adds 1 for a match and 0 otherwise.
    for (const auto& event : events) count += event.first == name;
    return count;
  }
};

/// The bridge with both ad managers over the local test network and its overlay; no load latency unless a
/// test sets one, so back-off delays can be read off the event times.
class AdTest : public ::testing::Test {
 protected:
  static sdk::LocalAdNetworkSettings Instant() {
    sdk::LocalAdNetworkSettings settings;
    // Covers each ad format, so a delay seen in the event times comes from the managers and not
    // from loading.
    for (auto& format : settings.formats) format.loadSeconds = 0.0;
    settings.forced = sdk::ForcedAdOutcome::Fill;
    return settings;
  }

  void SetUp() override { Build(Instant()); }
  // The world goes first, while the services its components point to still exist, including those
  // a derived fixture owns.
  void TearDown() override { world.reset(); }

  void Build(sdk::LocalAdNetworkSettings settings) {
    ads = std::make_unique<sdk::LocalAdSdks>(std::move(settings), 7);
    world->SetPrefs(std::make_unique<engine::Prefs>(folder / "progress.db"));
    dm::UserConfig::Instance().Init();
    analyticsService.world = world.get();
    engine::GameObject& object = world->CreateObject("TorvaneBridge");
    // Inactive while it is wired, so that no component starts before its service and settings are
    // in place.
    object.SetActive(false);
    auto& analytics = object.AddComponent<dm::AnalyticsManager>();
    analytics.service = analyticsTarget ? analyticsTarget : &analyticsService;
    bridge = &object.AddComponent<dm::TorvaneBridge>();
    bridge->analytics = analytics;
    bridge->attribution = attributionTarget ? attributionTarget : &attribution;
    mediation = &object.AddComponent<dm::MediationAdManager>();
    mediation->sdk = &ads->mediation;
    mediation->settings.adInterUnitId = "inter-unit";
    mediation->settings.adRewardUnitId = "reward-unit";
    direct = &object.AddComponent<dm::DirectAdManager>();
    direct->sdk = &ads->direct;
    direct->settings.platformName = "LocalTestNetwork";
    bridge->mediationAds = *mediation;
    bridge->directAds = *direct;
    object.SetActive(true);
    overlay = &sdk::BuildLocalAdOverlay(*world, ads->network);
    ads->overlay = *overlay;
  }

  /// One frame, then lets the network thread answer everything that became due.
  void Step() {
    // The frame comes first because it raises the requests. Waiting afterwards means their due
    // answers are there for the next frame, however the threads are scheduled.
    world->Frame(1.0 / 60.0);
    ads->network.WaitIdle();
  }
  void RunFrames(int count) {
    for (int i = 0; i < count; ++i) Step();
  }
  // Rounds to the nearest frame: 0.51 s is 30.6 frames and runs 31.
  void RunSeconds(double seconds) { RunFrames(static_cast<int>(seconds * 60.0 + 0.5)); }
  template <class Pred>
  bool RunUntil(Pred done, int limit = 600) {
    // The condition is checked before each step, so one that already holds costs no frame. After
    // the limit, ten seconds by default, the result is false unless the last step met it.
    for (int i = 0; i < limit && !done(); ++i) Step();
    return done();
  }
  /// Presses the overlay's close button after `seconds` of the ad, as the player would.
  void CloseAdAfter(double seconds) {
    // A failed assertion leaves only this helper; the calling test carries on.
    ASSERT_TRUE(ads->network.CurrentScreen().has_value()) << "an ad is up";
    RunSeconds(seconds);
    overlay->PressedCloseBtn();
    RunFrames(3);
  }

  dm::test::TempFolder folder;
  TimedAnalytics analyticsService;
  sdk::AnalyticsService* analyticsTarget = nullptr;      ///< set before Build to log elsewhere
  sdk::AttributionService* attributionTarget = nullptr;  ///< set before Build to record elsewhere
  RecordingAttribution attribution;
  std::unique_ptr<sdk::LocalAdSdks> ads;
  // Exists from construction, because Build fills this world and does not make one.
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  // The world owns the components behind these pointers, so they are valid only between Build and
  // TearDown.
  dm::TorvaneBridge* bridge = nullptr;
  dm::MediationAdManager* mediation = nullptr;
  dm::DirectAdManager* direct = nullptr;
  sdk::LocalAdOverlay* overlay = nullptr;
};

}  // namespace ads_test
