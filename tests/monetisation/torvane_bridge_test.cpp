/*
 * Drives the bridge between the game and its analytics service against a recording service, and
 * compares the exact event names, typed parameters and user properties that come out. The fixture
 * builds one object with an analytics manager and the bridge, gives the manager the recorder, then
 * activates the object so startup has run before a test body begins. Calls go from bridge to
 * manager to recorder, while level starts also leave marks in a preferences file in a temporary
 * folder. Later tests swap the bridge in as the game-wide reporter, and check which links reach
 * the platform's opener.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/progress/user_config.h"
#include "core/services/game_reporter.h"
#include "engine/core/log_capture.h"
#include "engine/prefs/prefs.h"
#include "monetisation/analytics_manager.h"
#include "monetisation/torvane_bridge.h"
#include "monetisation/url_opener.h"
#include "support/temp_folder.h"
#include "support/world_fixture.h"

namespace {
using dm::AdsEvent;
using dm::AnalyticsManager;
using dm::TorvaneBridge;

/// Keeps what the game hands to the analytics service, typed values included.
class RecordingAnalytics final : public sdk::AnalyticsService {
 public:
  struct Call {
    std::string name;
    std::vector<sdk::Parameter> parameters;
  };
  std::vector<Call> events;
  std::vector<std::pair<std::string, std::string>> properties;
  int appOpens = 0;

  // Answers with status 0 before returning, so startup needs no worker thread and is finished once
  // the fixture has run its frame.
  void CheckAndFixDependencies(std::function<void(int)> done) override { done(0); }
  void LogEvent(std::string_view name) override { events.push_back({std::string(name), {}}); }
  // The value is stored as text even when it looks like a number, so tests read it back with
  // std::get<std::string>.
  void LogEvent(std::string_view name, std::string_view param, std::string_view value) override {
    events.push_back({std::string(name), {sdk::Parameter{std::string(param), std::string(value)}}});
  }
  // A span does not own its elements, so they are copied here to stay readable after the caller's
  // array is gone.
  void LogEvent(std::string_view name, std::span<const sdk::Parameter> parameters) override {
    events.push_back({std::string(name), {parameters.begin(), parameters.end()}});
  }
  void SetUserProperty(std::string_view name, std::string_view value) override {
    properties.emplace_back(name, value);
  }
  void LogAppOpen() override { ++appOpens; }

  [[nodiscard]] std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const Call& call : events) names.push_back(call.name);
    return names;
  }
};

class BridgeTest : public testing_support::WorldTest {
 protected:
  // Components are added and wired while the object is inactive, and it is activated once the
  // service, the manager link and the version are in place. Activating it earlier would let
  // startup run against unset fields. The preferences are installed first because level starts are
  // remembered there.
  void SetUp() override {
    world->SetPrefs(std::make_unique<engine::Prefs>(folder / "progress.db"));
    engine::GameObject& object = world->CreateObject("TorvaneBridge");
    object.SetActive(false);
    analytics = &object.AddComponent<AnalyticsManager>();
    analytics->service = &service;
    bridge = &object.AddComponent<TorvaneBridge>();
    bridge->analytics = *analytics;
    bridge->applicationVersion = "1.2.3";
    object.SetActive(true);
    RunFrames(1);
  }

  dm::test::TempFolder folder;
  RecordingAnalytics service;
  // Neither pointer owns its component. Destroying the game object leaves both dangling, so a test
  // that does so must not use them afterwards.
  AnalyticsManager* analytics = nullptr;
  TorvaneBridge* bridge = nullptr;
};

// Nothing is called in the body: the dependency check and the app-open report both come from
// activation and the one frame in the fixture.
TEST_F(BridgeTest, StartupChecksDependenciesThenLogsAppOpen) {
  EXPECT_EQ(TorvaneBridge::instance(), bridge);
  EXPECT_EQ(analytics->dependencyStatus, AnalyticsManager::kDependencyAvailable);
  EXPECT_EQ(service.appOpens, 1);
}

// The recorder keeps properties in call order and the vectors are compared whole, so a missing,
// extra or swapped property fails. The version takes no argument and comes from the field set in
// the fixture, while the general setter passes its name through unchanged.
TEST_F(BridgeTest, UserPropertiesGoOutUnderTheirFixedNames) {
  bridge->SetPropertyLevel("4");
  bridge->SetPropertyDayPlayed("2");
  bridge->SetPropertyAppVersion();
  bridge->SetPropertyRetendDay("r");
  bridge->SetPropertyCoinSpend("10");
  bridge->SetPropertyCoinEarn("20");
  bridge->SetUserProperty("custom", "x");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"level_reach", "4"},  {"days_playing", "2"}, {"app_version", "1.2.3"}, {"retent_type", "r"},
      {"total_spent", "10"}, {"total_earn", "20"},  {"custom", "x"}};
  EXPECT_EQ(service.properties, expected);
}

// A start sends a general event and then one carrying the level padded to three digits: 7 gives
// 007, 42 gives 042 and 123 stays 123. The first start of level 7 is named level_start_007 and the
// second level_retry_007. A win also sends a pair, but a loss sends just lose_level, which makes
// nine events from five calls.
TEST_F(BridgeTest, LevelEventsPadTheLevelAndTellFirstStartsFromRetries) {
  bridge->LogLevelStartWithParameter(7);
  bridge->LogLevelStartWithParameter(7);
  bridge->LogLevelStartWithParameter(42);
  bridge->LogLevelCompleteWithParameter(123);
  bridge->LogLevelFailWithParameter(5);
  const std::vector<std::string> expected = {"start_level",     "level_start_007",    "start_level",
                                             "level_retry_007", "start_level",        "level_start_042",
                                             "win_level",       "level_complete_123", "lose_level"};
  EXPECT_EQ(service.Names(), expected);
  ASSERT_EQ(service.events[0].parameters.size(), 1u);
  EXPECT_EQ(service.events[0].parameters[0].name, "level");
  // The parameter carries the plain number; padding applies to event names alone.
  EXPECT_EQ(std::get<std::string>(service.events[0].parameters[0].value), "7");
  // Two starts of level 7 still leave 1, so the entry is a mark that the level was started and not
  // a count. Its key uses the unpadded number, and failing level 5 sets no such mark.
  EXPECT_EQ(world->prefs()->GetInt("playlevel_7"), 1);
  EXPECT_FALSE(world->prefs()->HasKey("playlevel_5"));
}

// The game code here talks to the global reporter and the user configuration, never to the bridge
// directly. Setting the best level to 5 reports level_reach as 4, one lower than the stored value.
TEST_F(BridgeTest, InstalledAsTheGameReporterItCarriesProgressAndLevelReportsUntilItIsGone) {
  dm::InstallGameReporter(*bridge);
  dm::UserConfig::Instance().SetBestLevel(5);
  dm::GameReports().LogLevelStartWithParameter(3);
  const std::vector<std::pair<std::string, std::string>> properties = {{"level_reach", "4"}};
  EXPECT_EQ(service.properties, properties);
  EXPECT_EQ(service.Names(), (std::vector<std::string>{"start_level", "level_start_003"}));

  // Destroying the object must also withdraw the bridge as the installed reporter, since the
  // global reporter is called again right after.
  world->DestroyImmediate(bridge->gameObject());
  // The stand-in takes the reports now: nothing reaches the service and nothing touches the dead bridge.
  dm::GameReports().LogLevelStartWithParameter(4);
  dm::UserConfig::Instance().SetBestLevel(6);
  EXPECT_EQ(service.properties, properties);
  EXPECT_EQ(service.events.size(), 2u);
  // The bridge would have marked level 4 as started, so the absent key shows that the report did
  // not reach it.
  EXPECT_FALSE(world->prefs()->HasKey("playlevel_4"));
}

// Parameters arrive in the order they were written. Integers of both widths become 64-bit, float
// and double both become double, and a bool becomes the text True.
TEST_F(BridgeTest, ParameterMapsKeepOrderAndConvertTypes) {
  bridge->LogEvent("mixed", dm::AnalyticsParameters{{"count", 5},
                                                    {"big", std::int64_t{1} << 40},
                                                    {"ratio", 0.5f},
                                                    {"exact", 0.25},
                                                    {"flag", true},
                                                    {"text", std::string("hi")}});
  ASSERT_EQ(service.events.size(), 1u);
  const auto& p = service.events[0].parameters;
  ASSERT_EQ(p.size(), 6u);
  EXPECT_EQ(std::get<std::int64_t>(p[0].value), 5);
  // Shifting 1 by 40 needs more than 32 bits, so a conversion that narrowed to int would lose the
  // value.
  EXPECT_EQ(std::get<std::int64_t>(p[1].value), std::int64_t{1} << 40);
  // Exact comparison works because 0.5 has the same value in float and double; 0.1f widened to
  // double would not equal 0.1.
  EXPECT_EQ(std::get<double>(p[2].value), 0.5);
  EXPECT_EQ(std::get<double>(p[3].value), 0.25);
  EXPECT_EQ(std::get<std::string>(p[4].value), "True");
  EXPECT_EQ(std::get<std::string>(p[5].value), "hi");
  EXPECT_EQ(p[2].name, "ratio");

  bridge->LogSpendCurrency("coin", 300, "skin_3");
  const auto& spend = service.events.back();
  EXPECT_EQ(spend.name, "spend_virtual_currency");
  ASSERT_EQ(spend.parameters.size(), 3u);
  EXPECT_EQ(spend.parameters[0].name, "virtual_currency_name");
  EXPECT_EQ(std::get<std::int64_t>(spend.parameters[1].value), 300);
  EXPECT_EQ(spend.parameters[2].name, "item_name");
}

// Empty strings mean that a parameter is absent, so the first call sends a bare event while the
// second sends both, with the error text under errormsg.
TEST_F(BridgeTest, AdsEventsCarryOnlyTheParametersThatAreSet) {
  bridge->LogAdsEvent(AdsEvent::InterLoad, "", "");
  bridge->LogAdsEvent(AdsEvent::InterFail, "win", "error_code_204");
  ASSERT_EQ(service.events.size(), 2u);
  EXPECT_EQ(service.events[0].name, "ad_inter_load");
  EXPECT_TRUE(service.events[0].parameters.empty());
  EXPECT_EQ(service.events[1].name, "ad_inter_fail");
  ASSERT_EQ(service.events[1].parameters.size(), 2u);
  EXPECT_EQ(std::get<std::string>(service.events[1].parameters[0].value), "win");
  EXPECT_EQ(service.events[1].parameters[1].name, "errormsg");

  // Event names are looked up in this map. Removing one entry gives an event type without a name,
  // which must leave a debug line and send nothing, so the count stays at 2.
  analytics->AdsKey.erase(AdsEvent::RewardOffer);
  engine::log::ScopedLogCapture capture;
  bridge->LogAdsEvent(AdsEvent::RewardOffer, "x", "y");
  EXPECT_EQ(service.events.size(), 2u) << "an event type without a name sends nothing";
  EXPECT_TRUE(capture.Contains(engine::log::Level::Debug, "gg No such event type RewardOffer"));
}

/// Keeps the links the game asks the platform to open, instead of opening them.
class RecordingUrlOpener final : public dm::UrlOpener {
 public:
  std::vector<std::string> opened;
  // Reports success, so the bridge takes the path of a link that was opened.
  bool Open(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
};

// The link is built from the application identifier. An empty identifier and one that makes a
// malformed link both end in a warning, with nothing passed to the opener.
TEST_F(BridgeTest, RateGameOpensTheStorePageOfTheApplicationThroughThePlatform) {
  struct Case {
    const char* identifier;
    const char* expectedUrl;  // empty: nothing opened
    const char* warning;
  };
  const Case cases[] = {
      {"games.drinkmix.app", "market://details?id=games.drinkmix.app", nullptr},
      {"", "", "Unable to open URL, invalid OS"},
      {"games.drinkmix.app'; rm -rf ~ #", "", "not a link that can be opened"},
  };
  RecordingUrlOpener opener;
  // The opener is a local attached by reference to a world that outlives the test body, so it has
  // to be detached before the test ends.
  world->services().Attach<dm::UrlOpener>(opener);
  for (const Case& item : cases) {
    SCOPED_TRACE(item.identifier);
    // The opener is shared by all cases; clearing it keeps an earlier link from counting in the
    // next case.
    opener.opened.clear();
    bridge->applicationIdentifier = item.identifier;
    engine::log::ScopedLogCapture capture;
    bridge->RateGame();
    // An empty expected link has to become an empty list. A list holding one empty string would
    // instead mean that an empty link had been opened.
    const std::vector<std::string> expected =
        *item.expectedUrl ? std::vector<std::string>{item.expectedUrl} : std::vector<std::string>{};
    EXPECT_EQ(opener.opened, expected);
    if (*item.expectedUrl) {
      EXPECT_EQ(bridge->url, item.expectedUrl);
    }
    if (item.warning) {
      EXPECT_TRUE(capture.Contains(engine::log::Level::Warn, item.warning));
    }
  }
  world->services().Detach<dm::UrlOpener>(opener);

  // Without an opener nothing is opened and the game goes on.
  bridge->applicationIdentifier = "games.drinkmix.app";
  engine::log::ScopedLogCapture capture;
  bridge->RateGame();
  EXPECT_TRUE(capture.Contains(engine::log::Level::Warn, "nothing to open links with"));
}

// A link needs a scheme, something after the colon, and no spaces or control characters. "https:"
// fails for having nothing behind the scheme, and "-x:flag" for its leading dash, which a
// command-line program would read as an option. The newline and the delete character 0x7f show
// that control characters are refused as well as spaces.
TEST(UrlOpenerLinks, OnlyOneWholeLinkWithASchemeIsHandedOn) {
  const std::pair<const char*, bool> cases[] = {
      {"market://details?id=games.drinkmix.app", true},
      {"https://example.org/game?x=1&y=2", true},
      {"", false},
      {"no-scheme-here", false},
      {"-x:flag", false},
      {"https:", false},
      {"ht tp://example.org", false},
      {"https://example.org/a b", false},
      {"https://example.org/\nsecond", false},
      {"https://example.org/\x7f", false},
  };
  for (const auto& [link, openable] : cases) {
    SCOPED_TRACE(link);
    EXPECT_EQ(dm::IsOpenableUrl(link), openable);
  }
}

}  // namespace
