/*
 * Drives Reachability with a fake probe and a hand-moved clock, so that caching and overrides are
 * tested without waiting or touching the network. Changing the fake's answer shows whether a
 * result came from the cache, and the probe counter confirms it. The last test uses the
 * process-wide instance instead.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "engine/net/reachability.h"

namespace engine {
namespace {

using std::chrono::milliseconds;
constexpr auto kNot = NetworkReachability::NotReachable;
constexpr auto kLan = NetworkReachability::ReachableViaLocalAreaNetwork;

// A probe whose answer the test changes, and a clock the test moves by hand.
struct FakeOs {
  NetworkReachability answer = kLan;
  int probes = 0;
  std::chrono::steady_clock::time_point now{std::chrono::seconds(100)};

  // Both callbacks capture this, so the FakeOs must outlive the Reachability it makes and must not
  // be moved meanwhile.
  Reachability Make() {
    return Reachability(
        [this] {
          ++probes;
          return answer;
        },
        [this] { return now; });
  }
};

TEST(Reachability, AnswerIsReusedForOneSecondOfRealTime) {
  FakeOs os;
  Reachability reachability = os.Make();
  EXPECT_EQ(reachability.Current(), kLan);

  os.answer = kNot;
  os.now += milliseconds(999);
  EXPECT_EQ(reachability.Current(), kLan) << "still inside the second";
  EXPECT_TRUE(reachability.IsReachable());
  EXPECT_EQ(os.probes, 1);

  // The age is now 999 + 1 = 1000 ms, and exactly one second already counts as expired.
  os.now += milliseconds(1);
  EXPECT_EQ(reachability.Current(), kNot) << "a second old: asks again";
  EXPECT_FALSE(reachability.IsReachable());
  EXPECT_EQ(os.probes, 2);

  // The new answer starts its own second.
  os.answer = kLan;
  // Age is counted from the last probe: at 500 ms the old answer holds, at 1000 ms it is replaced.
  os.now += milliseconds(500);
  EXPECT_EQ(reachability.Current(), kNot);
  os.now += milliseconds(500);
  EXPECT_EQ(reachability.Current(), kLan);
}

TEST(Reachability, OverrideWinsOverTheProbeUntilCleared) {
  struct Case {
    NetworkReachability probed;
    NetworkReachability forced;
  };
  const Case cases[] = {
      {kLan, kNot}, {kNot, kLan}, {kNot, NetworkReachability::ReachableViaCarrierDataNetwork}};
  for (const Case& c : cases) {
    FakeOs os;
    os.answer = c.probed;
    Reachability reachability = os.Make();
    reachability.SetOverride(c.forced);
    EXPECT_EQ(reachability.Current(), c.forced);
    EXPECT_EQ(reachability.IsReachable(), c.forced != kNot);
    EXPECT_EQ(reachability.Override(), c.forced);
    EXPECT_EQ(os.probes, 0) << "a forced answer does not ask the system";

    // Nothing was cached while the override was set, so the next reading comes from the probe.
    reachability.SetOverride(std::nullopt);
    EXPECT_EQ(reachability.Current(), c.probed);
    EXPECT_FALSE(reachability.Override().has_value());
  }
}

TEST(Reachability, DefaultIsOneSharedInstance) {
  Reachability& shared = Reachability::Default();
  EXPECT_EQ(&shared, &Reachability::Default());
  shared.SetOverride(kNot);
  EXPECT_EQ(Reachability::Default().Current(), kNot);
  // The instance outlives this test, so a forced answer left behind would leak into later ones.
  shared.SetOverride(std::nullopt);
  EXPECT_FALSE(Reachability::Default().Override().has_value());
}

}  // namespace
}  // namespace engine
