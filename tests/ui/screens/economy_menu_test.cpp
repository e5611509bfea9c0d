/*
 * The wallet is tested on two levels at once: the total stored in UserConfig and the counter text
 * that runs after it. AddGold books at once without an origin, but with one it sends coins flying
 * and books when the first lands. Watch steps the world frame by frame and records both the
 * counter values and the moment of booking. Tests therefore call Wallet first, start the clock if
 * they need times, and then add gold and watch.
 */
#include "ui/screens/economy_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/progress/user_config.h"
#include "core/services/object_pool.h"
#include "engine/prefs/prefs.h"
#include "engine/resources/resources.h"
#include "engine/scene/world.h"
#include "support/temp_folder.h"
#include "support/world_fixture.h"
#include "ui/screens/economy_menu_layout.h"

namespace {
using dm::EconomyMenu;
using dm::UserConfig;
using testing_support::kFrame;

class EconomyMenuTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    world->SetPrefs(std::make_unique<engine::Prefs>(folder / "progress.db"));
    UserConfig::Instance().Init();
    dm::RegisterCoinTemplate(world->resources());
  }

  // The total is stored before the wallet is added, and one frame lets the wallet start and show
  // it. The list of seen values is cleared because a test may build several wallets in turn.
  EconomyMenu& Wallet(int coins) {
    UserConfig::Instance().SetCoin(coins);
    EconomyMenu& wallet = dm::AddEconomyMenu(*world);
    RunFrames(1);
    shown.clear();
    return wallet;
  }

  [[nodiscard]] std::string Counter(const EconomyMenu& wallet) const { return wallet.coinText->text(); }

  /// Frames for `seconds`, noting every new counter text and when the stored total changed.
  void Watch(const EconomyMenu& wallet, double seconds) {
    const double end = world->time().time + seconds;
    // The small margin absorbs rounding in the summed frame times, which could otherwise add one
    // frame at the end.
    while (world->time().time + 1e-9 < end) {
      const int before = UserConfig::Instance().Coin();
      world->Frame(kFrame);
      // Only the first change is noted: `bookedAt` is negative until then, and later bookings
      // leave it as it is.
      if (UserConfig::Instance().Coin() != before && bookedAt < 0.0)
        bookedAt = world->time().time - startedAt;
      const std::string text = Counter(wallet);
      // A text that stays for several frames is recorded once. The text is read once per frame, so
      // two steps within one frame would show up as a single jump.
      if (shown.empty() || shown.back() != std::stoi(text)) shown.push_back(std::stoi(text));
    }
  }

  // To be called right before AddGold, since both measured times are relative to this moment.
  void StartClock() {
    startedAt = world->time().time;
    bookedAt = -1.0;
  }

  engine::Transform& Origin() {
    engine::GameObject& origin = world->CreateUiObject("Origin");
    origin.transform().SetPosition({300.0f, 400.0f, 0.0f});
    return origin.transform();
  }

  dm::test::TempFolder folder;
  std::vector<int> shown;
  double startedAt = 0.0;
  double bookedAt = -1.0;
};

// A second wallet is added while the first is alive and must not take over the static instance.
TEST_F(EconomyMenuTest, StartShowsTheStoredTotalAndTheFirstWalletStaysTheInstance) {
  EconomyMenu& first = Wallet(42);
  EXPECT_EQ(Counter(first), "42");
  EXPECT_EQ(EconomyMenu::instance(), &first);
  (void)dm::AddEconomyMenu(*world);
  RunFrames(1);
  EXPECT_EQ(EconomyMenu::instance(), &first);
  first.Hide();
  EXPECT_FALSE(first.graphic->activeSelf());
  first.Show();
  EXPECT_TRUE(first.graphic->activeSelf());
}

TEST_F(EconomyMenuTest, GainWithAnOriginIsBookedWhenTheFirstCoinLandsAndCountsUpStepByStep) {
  EconomyMenu& wallet = Wallet(100);
  engine::Transform& origin = Origin();
  const engine::Ref<engine::Transform> originRef(origin);
  double calledAt = -1.0;
  StartClock();
  wallet.AddGold(15, &origin, {wallet, [&] { calledAt = world->time().time - startedAt; }});
  EXPECT_EQ(UserConfig::Instance().Coin(), 100) << "nothing is booked before the coins land";
  // Six frames are 0.1 s, when the coins are out and none has landed. Together with the 1.3 s
  // watched next this makes 1.4 s, enough for the callback at 1.05 s and for the coins to return.
  RunFrames(6);
  EXPECT_EQ(dm::ObjectPool::CountSpawned(*wallet.coinUITemplate), EconomyMenu::kFlyingCoins);
  Watch(wallet, 1.3);
  EXPECT_EQ(UserConfig::Instance().Coin(), 115);
  // Times are sampled at the end of a frame, so an event can be seen up to a frame late; one and a
  // half frames also leave room for rounding.
  EXPECT_NEAR(bookedAt, 0.6, 1.5 * kFrame);
  EXPECT_NEAR(calledAt, 1.05, 1.5 * kFrame);
  EXPECT_EQ(shown, (std::vector<int>{100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 115}));
  EXPECT_EQ(dm::ObjectPool::CountSpawned(*wallet.coinUITemplate), 0) << "every coin went back to the pool";
}

TEST_F(EconomyMenuTest, BookingsWithoutAnOriginCountInTheWrittenSteps) {
  // The expected lists show at most ten steps, each a tenth of the amount without its fraction but
  // at least 1, with the last one jumping to the exact sum. For 23 the step is 2: nine steps reach
  // 1018, then 1023 follows. For -7 the step is 1, and seven steps are enough.
  struct Case {
    int coinAdd;
    std::vector<int> shown;
  } cases[] = {
      {-300, {1000, 970, 940, 910, 880, 850, 820, 790, 760, 730, 700}},
      {-7, {1000, 999, 998, 997, 996, 995, 994, 993}},
      {23, {1000, 1002, 1004, 1006, 1008, 1010, 1012, 1014, 1016, 1018, 1023}},
      {-13, {1000, 999, 998, 997, 996, 995, 994, 993, 992, 991, 987}},
      {0, {1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coinAdd);
    EconomyMenu& wallet = Wallet(1000);
    bool called = false;
    wallet.AddGold(c.coinAdd, nullptr, {wallet, [&] { called = true; }});
    EXPECT_EQ(UserConfig::Instance().Coin(), 1000 + c.coinAdd) << "booked during the call";
    // The counter is read before a frame runs, so each list begins at 1000 even if the first
    // watched frame already shows a step.
    shown.push_back(std::stoi(Counter(wallet)));
    Watch(wallet, 1.2);
    EXPECT_EQ(shown, c.shown);
    EXPECT_FALSE(called) << "a callback without an origin is never invoked";
    // Removing the parent takes the wallet with it, and the next case builds a new one.
    world->DestroyImmediate(wallet.gameObject().transform().parent()->gameObject());
  }
}

TEST_F(EconomyMenuTest, ZeroWithAnOriginFliesAndCallsBackButBooksNothing) {
  EconomyMenu& wallet = Wallet(100);
  const int earnedBefore = UserConfig::Instance().TotalEarn();
  bool called = false;
  wallet.AddGold(0, &Origin(), {wallet, [&] { called = true; }});
  RunFrames(6);
  EXPECT_EQ(dm::ObjectPool::CountSpawned(*wallet.coinUITemplate), EconomyMenu::kFlyingCoins);
  Watch(wallet, 1.3);
  EXPECT_TRUE(called);
  EXPECT_EQ(UserConfig::Instance().Coin(), 100);
  EXPECT_EQ(UserConfig::Instance().TotalEarn(), earnedBefore);
  EXPECT_EQ(shown, (std::vector<int>{100}));
}

// Each run counts from the total it read; whichever ends last, the counter ends on the sum.
TEST_F(EconomyMenuTest, OverlappingBookingsEndOnTheSum) {
  // In the first case the bookings fall at about 0.6 s and 0.7 s, so their counts overlap and must
  // end on 155. In the second, the 50 is booked at 0.6 s and the 3 at 0.65 s; the short count ends
  // first, and the counter must still finish on 153.
  struct Case {
    const char* name;
    int first;
    int second;
    double secondAfter;
    bool secondFlies;
  } cases[] = {
      {"two fly-ins", 15, 40, 0.1, true},
      {"a short booking ends while a long one still counts", 50, 3, 0.65, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EconomyMenu& wallet = Wallet(100);
    wallet.AddGold(c.first, &Origin(), {});
    Watch(wallet, c.secondAfter);
    wallet.AddGold(c.second, c.secondFlies ? &Origin() : nullptr, {});
    Watch(wallet, 2.0);
    EXPECT_EQ(UserConfig::Instance().Coin(), 100 + c.first + c.second);
    EXPECT_EQ(Counter(wallet), std::to_string(100 + c.first + c.second));
    EXPECT_FALSE(wallet.IsCounting());
    world->DestroyImmediate(wallet.gameObject().transform().parent()->gameObject());
  }
}

TEST_F(EconomyMenuTest, GainsAndPaymentsKeepTheirRunningTotals) {
  EconomyMenu& wallet = Wallet(500);
  wallet.AddGold(30, nullptr);
  wallet.AddGold(-200, nullptr);
  RunFrames(30);
  // The payment is kept as a positive 200. The 500 that Wallet set directly is not part of the
  // earnings, so SetCoin must stay out of both running totals.
  EXPECT_EQ(UserConfig::Instance().TotalEarn(), 30);
  EXPECT_EQ(UserConfig::Instance().TotalSpend(), 200);
  EXPECT_EQ(UserConfig::Instance().Coin(), 330);
}

// The caller that gave the callback is gone before the last coin lands: the booking still happens.
TEST_F(EconomyMenuTest, CallbackOwnerDestroyedMidFlightIsSkippedSafely) {
  EconomyMenu& wallet = Wallet(10);
  engine::GameObject& caller = world->CreateObject("WinScreen");
  int calls = 0;
  wallet.AddGold(20, &Origin(), {caller, [&calls] { ++calls; }});
  // 20 frames are a third of a second, so the caller goes while the coins are still in the air.
  // The 80 frames after it pass both the booking at 0.6 s and the callback time at 1.05 s.
  RunFrames(20);
  world->DestroyImmediate(caller);
  RunFrames(80);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(UserConfig::Instance().Coin(), 30);
}

}  // namespace

namespace {

TEST_F(EconomyMenuTest, OnlyAGainPlaysTheSparkle) {
  struct Case {
    int coinAdd;
    bool sparkles;
  } cases[] = {{30, true}, {1, true}, {0, false}, {-200, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coinAdd);
    EconomyMenu& wallet = Wallet(500);
    ASSERT_TRUE(wallet.coin_vfx);
    wallet.AddGold(c.coinAdd, nullptr);
    // No frame has run since the call, so the effect must be started within AddGold itself.
    EXPECT_EQ(wallet.coin_vfx->isPlaying(), c.sparkles);
    RunFrames(60);
    world->DestroyImmediate(wallet.gameObject().transform().parent()->gameObject());
  }
}

}  // namespace
