/*
 * Checks the mediation ad manager on a simulated network: waits between failed loads, closing and
 * failed display of interstitials, payment for rewarded ads, the hand-over between threads, the
 * swap of banner and MREC, and revenue text under a comma locale. The network answers on a thread
 * of its own and the managers act on the answers in a later frame, so most checks come after a few
 * frames. Results are read from the bridge's flags, the recorded analytics and attribution calls,
 * and the network's own record of what is on screen.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <locale>

#include "engine/scene/owned_callback.h"
#include "monetisation/ad_fixture.h"
#include "monetisation/ad_revenue.h"

namespace {

using ads_test::AdTest;
using ads_test::TimedAnalytics;
using sdk::ForcedAdOutcome;

// Differences between successive times.
std::vector<double> Gaps(const std::vector<double>& times) {
  std::vector<double> gaps;
  // Starts at the second time, so n times give n - 1 gaps, and an empty or single-entry list gives
  // none.
  for (std::size_t i = 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
  return gaps;
}

void ExpectGaps(const std::vector<double>& gaps, const std::vector<double>& expected) {
  // Longer lists pass and their extra gaps go unchecked. The tolerance of 0.05 s is three frames
  // at sixty a second.
  ASSERT_GE(gaps.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(gaps[i], expected[i], 0.05) << "retry " << i + 1;
}

class MediationBackoff : public AdTest {
 protected:
  void SetUp() override {
    // Build is called in place of the base SetUp, so the very first load already fails.
    sdk::LocalAdNetworkSettings settings = Instant();
    settings.forced = ForcedAdOutcome::NoFill;
    Build(settings);
  }
};

TEST_F(MediationBackoff, FailedLoadsWaitTwoFourEightUpToSixtyFourAndASuccessResets) {
  // 191 s in all: seven waits between eight failures and a second to spare. The second 64 shows
  // that the wait stops doubling there.
  RunSeconds(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1.0);
  // Interstitial and rewarded keep separate counters; both follow the same ladder.
  ExpectGaps(Gaps(analyticsService.TimesOf("ad_inter_fail")), {2, 4, 8, 16, 32, 64, 64});
  ExpectGaps(Gaps(analyticsService.TimesOf("ads_reward_fail")), {2, 4, 8, 16, 32, 64, 64});
  const TimedAnalytics::Call* fail = analyticsService.Last("ad_inter_fail");
  ASSERT_NE(fail, nullptr);
  ASSERT_EQ(fail->parameters.size(), 1u) << "no placement was asked for yet";
  EXPECT_EQ(fail->parameters[0], (sdk::Parameter{"errormsg", std::string("error_code_204")}));

  ads->network.Force(ForcedAdOutcome::Fill);
  // The next retry can be up to 64 s away, hence a limit of 70 s in frames.
  ASSERT_TRUE(RunUntil([&] { return analyticsService.Count("ad_inter_load") > 0; }, 70 * 60));
  EXPECT_EQ(mediation->retryAttemptInter, 0);
  EXPECT_EQ(attribution.Count("af_inters_successfullyloaded"), 1);
  // Shown and closed, the next load fails again: the ladder starts from 2 s.
  ads->network.Force(ForcedAdOutcome::NoFill);
  const double shownAt = world->time().time;
  mediation->ShowInterAds("win", {});
  CloseAdAfter(0.1);
  // Long enough for the failed reload and its retry 2 s later, but too short for the following
  // one, 4 s after that. This is why exactly two failures are expected.
  RunSeconds(2.5);
  std::vector<double> since;
  // The list still holds the failures of the first ladder, so those before the show are left out.
  for (const double t : analyticsService.TimesOf("ad_inter_fail"))
    if (t > shownAt) since.push_back(t);
  ASSERT_EQ(since.size(), 2u) << "the reload after the close, and its first retry";
  EXPECT_NEAR(since[1] - since[0], 2.0, 0.05);
}

TEST_F(AdTest, AnInterstitialCloseSetsTheLastShowTimeRunsTheStepOnceAndReloadsAFrameLater) {
  ASSERT_TRUE(RunUntil([&] { return mediation->IsInterAdsReady(); }));
  RunFrames(2);  // the boxes' own impressions are counted first
  int closes = 0;
  const int impressions = analyticsService.Count("ad_impression");
  mediation->ShowInterAds("ingame_replay", engine::OwnedCallback<>(*bridge, [&] { ++closes; }));
  RunFrames(2);
  EXPECT_TRUE(bridge->resumeFromAds);
  ASSERT_TRUE(ads->network.CurrentScreen());
  EXPECT_EQ(ads->network.CurrentScreen()->placement, "ingame_replay");
  EXPECT_EQ(analyticsService.Count("ad_inter_show"), 1);
  EXPECT_EQ(analyticsService.Count("ad_impression"), impressions + 1);
  RunSeconds(3.5);
  overlay->PressedCloseBtn();
  overlay->PressedCloseBtn();  // a second press on a closing ad does nothing
  // The network's answer to the close must be in before the next frame handles it. That frame is
  // run singly so that closedAt is the exact time of the close step.
  ads->network.WaitIdle();
  world->Frame(1.0 / 60.0);  // the hidden callback is handled: close step now, reload a frame later
  const float closedAt = static_cast<float>(world->time().time);
  EXPECT_EQ(closes, 1);
  EXPECT_FLOAT_EQ(bridge->lastTimeShowAd, closedAt);
  EXPECT_TRUE(bridge->resumeFromAds) << "cleared a frame after the close";
  Step();
  EXPECT_FALSE(bridge->resumeFromAds);
  RunFrames(3);
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(mediation->IsInterAdsReady()) << "a new interstitial was loaded";
}

// Loads succeed here and the failure comes at display, the one case in which an ad is ready but
// never opens.
class FailingShows : public AdTest {
 protected:
  void SetUp() override {
    sdk::LocalAdNetworkSettings settings = Instant();
    settings.forced = ForcedAdOutcome::FailShow;
    Build(settings);
  }
};

TEST_F(FailingShows, AnInterstitialThatFailsToDisplayRunsTheStepAndLeavesTheLastShowTime) {
  ASSERT_TRUE(RunUntil([&] { return mediation->IsInterAdsReady(); }));
  const float before = bridge->lastTimeShowAd;
  int closes = 0;
  mediation->ShowInterAds("win", engine::OwnedCallback<>(*bridge, [&] { ++closes; }));
  RunFrames(4);
  // The player saw no ad, yet the step must still run, once, for the game to go on.
  EXPECT_EQ(closes, 1);
  // An ad that was never seen must not start a new capping interval.
  EXPECT_FLOAT_EQ(bridge->lastTimeShowAd, before);
  EXPECT_FALSE(bridge->resumeFromAds);
  const TimedAnalytics::Call* fail = analyticsService.Last("ad_inter_fail");
  ASSERT_NE(fail, nullptr);
  ASSERT_EQ(fail->parameters.size(), 2u);
  EXPECT_EQ(fail->parameters[0], (sdk::Parameter{"placement", std::string("win")}));
  EXPECT_EQ(fail->parameters[1], (sdk::Parameter{"errormsg", std::string("error_code_-23")}));
}

TEST_F(AdTest, ARewardedAdPaysOnlyWhenWatchedToTheEnd) {
  struct Case {
    double watched;
    int rewards;
  };
  // The countdown is 5 s, so 1.0 s stops short of the reward and 5.5 s earns it. The second case
  // plays the ad that was reloaded after the first.
  for (const Case c : {Case{1.0, 0}, Case{5.5, 1}}) {
    SCOPED_TRACE("watched " + std::to_string(c.watched) + " s of a 5 s countdown");
    ASSERT_TRUE(RunUntil([&] { return bridge->IsRewardReady(); }));
    int rewards = 0;
    bridge->ShowRewarded("ingame_hintreward", engine::OwnedCallback<>(*bridge, [&] { ++rewards; }), {});
    RunFrames(2);
    EXPECT_TRUE(bridge->resumeFromAds);
    CloseAdAfter(c.watched);
    EXPECT_EQ(rewards, c.rewards);
    EXPECT_FALSE(bridge->resumeFromAds);
    EXPECT_TRUE(RunUntil([&] { return bridge->IsRewardReady(); })) << "the next one is loaded";
  }
  // Both ads were asked for and opened, so attempts and the attribution event count two, while
  // completion counts the second ad alone.
  EXPECT_EQ(analyticsService.Count("ads_reward_complete"), 1);
  EXPECT_EQ(analyticsService.Count("reward_attempt"), 2);
  EXPECT_EQ(attribution.Count("af_rewarded_logicgame"), 2);
}

TEST_F(AdTest, CallbacksLeaveTheNetworkThreadAndAreHandledOnTheMainThread) {
  // The network answers on its own thread...
  std::thread::id answeredOn;
  ads->network.Load(sdk::AdFormat::Interstitial,
                    [&](const sdk::AdError*) { answeredOn = std::this_thread::get_id(); });
  Step();
  // A default thread id stands for no thread, so this shows that the callback ran at all; the next
  // line shows that it did not run here.
  EXPECT_NE(answeredOn, std::thread::id());
  EXPECT_NE(answeredOn, std::this_thread::get_id());
  // ...and everything the managers did with their answers reached analytics from the main thread.
  ASSERT_TRUE(RunUntil([&] { return bridge->IsRewardReady() && mediation->IsInterAdsReady(); }));
  mediation->ShowInterAds("win", {});
  CloseAdAfter(0.5);
  EXPECT_GT(analyticsService.Count("ad_inter_load"), 0);
  EXPECT_FALSE(analyticsService.offMainThread);
}

TEST_F(AdTest, TheMrecTakesTheBannersPlaceOnlyOnceItHasLoaded) {
  world.reset();  // a network whose MREC loads late
  ads.reset();
  sdk::LocalAdNetworkSettings settings = Instant();
  settings.Of(sdk::AdFormat::Mrec).loadSeconds = 5.0;
  world = std::make_unique<engine::World>();
  Build(settings);
  RunSeconds(1.0);
  EXPECT_TRUE(bridge->IsShowingBanner()) << "the banner shows itself once loaded";
  EXPECT_TRUE(ads->network.IsBoxShown(sdk::AdFormat::Banner));
  bridge->ShowMRECs();
  EXPECT_FALSE(bridge->IsMRECsShowing) << "nothing before the MREC has loaded";
  EXPECT_TRUE(ads->network.IsBoxShown(sdk::AdFormat::Banner));
  // The clock now stands at about 6 s, past the MREC's 5 s load, so the same call takes effect
  // this time.
  RunSeconds(5.0);
  bridge->ShowMRECs();
  EXPECT_TRUE(bridge->IsMRECsShowing);
  EXPECT_TRUE(ads->network.IsBoxShown(sdk::AdFormat::Mrec));
  EXPECT_FALSE(ads->network.IsBoxShown(sdk::AdFormat::Banner));
  // The flag keeps the wish for a banner while the MREC covers its place, and the banner is back
  // after HideMRECs below.
  EXPECT_TRUE(bridge->canShowBanner) << "the banner only steps aside";
  EXPECT_EQ(analyticsService.Count("ad_mrec_show"), 1);
  EXPECT_EQ(attribution.Count("af_mrecs_displayed"), 1);
  bridge->HideMRECs(true);
  EXPECT_FALSE(ads->network.IsBoxShown(sdk::AdFormat::Mrec));
  EXPECT_TRUE(ads->network.IsBoxShown(sdk::AdFormat::Banner));
  bridge->HideBanner();
  EXPECT_FALSE(bridge->IsShowingBanner());
  EXPECT_FALSE(ads->network.IsBoxShown(sdk::AdFormat::Banner));
}

TEST_F(AdTest, PaidImpressionsReportTheRevenueWithAPointInEveryLocale) {
  // A locale whose decimal point is a comma, for C formatting and for C++ streams alike.
  const char* comma = nullptr;
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "C.UTF-8"}) {
    // A locale being installed is not enough: the C library must really report a comma, or the
    // check would prove nothing.
    if (std::setlocale(LC_ALL, name) && *std::localeconv()->decimal_point == ',') {
      comma = name;
      break;
    }
  }
  if (!comma) {
    // No comma locale is installed: build one from the classic locale so the check still bites.
    struct CommaPoint : std::numpunct<char> {
      char do_decimal_point() const override { return ','; }
    };
    // The locale takes ownership of the facet and deletes it with its last copy, so the plain new
    // needs no delete.
    std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  }
  // The text has four fixed decimals: 0.0042 fits as it is, 0.00004 rounds down to zeros and 12.5
  // is padded.
  EXPECT_EQ(dm::RevenueText(0.0042), "0.0042");
  EXPECT_EQ(dm::RevenueText(0.00004), "0.0000") << "under half of the last decimal";
  EXPECT_EQ(dm::RevenueText(12.5), "12.5000");

  ASSERT_TRUE(RunUntil([&] { return mediation->IsInterAdsReady(); }));
  RunFrames(2);
  const int impressions = analyticsService.Count("ad_impression");
  mediation->ShowInterAds("win", {});
  CloseAdAfter(0.2);
  EXPECT_EQ(analyticsService.Count("ad_impression"), impressions + 1);
  // Both locales belong to the whole process, so they are put back for later tests. The values
  // checked below were produced while the comma was in force.
  std::setlocale(LC_ALL, "C");
  std::locale::global(std::locale::classic());

  const TimedAnalytics::Call* impression = analyticsService.Last("ad_impression");
  ASSERT_NE(impression, nullptr);
  ASSERT_EQ(impression->parameters.size(), 6u);
  EXPECT_EQ(impression->parameters[4].name, "value");
  // A variant is equal only when it holds the same alternative, so this also proves the amount was
  // sent as a double and not as text.
  EXPECT_EQ(impression->parameters[4].value, (std::variant<std::string, std::int64_t, double>(0.0015)));
  ASSERT_FALSE(attribution.revenue.empty());
  const sdk::AdRevenueRecord& record = attribution.revenue.back();
  EXPECT_DOUBLE_EQ(record.amount, 0.0015);
  EXPECT_EQ(record.currency, "USD");
  // The attribution map carries text, which is where a comma from the locale would show.
  EXPECT_EQ(record.additionalParameters[4], (std::pair<std::string, std::string>{"value", "0.0015"}));
}

}  // namespace
