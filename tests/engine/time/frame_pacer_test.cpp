/*
 * Checks the pacing of a 60 Hz game loop in simulated time. DecideFrameWait is tested alone: from
 * a deadline, the current time and the swap's duration it gives a sleep, the next deadline and
 * whether the display sets the pace. The FramePacer tests run whole frames on a FakeClock, so
 * results are repeatable and no real time passes. A frame calls BeginFrame, works, reads Now just
 * before the swap and hands that reading to EndFrame afterwards, because the length of the swap is
 * what reveals vsync.
 */
#include "engine/time/frame_pacer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

constexpr double kPeriod = 1.0 / 60.0;
constexpr double kMs = 0.001;

// Time moves only when the loop works, swaps or sleeps.
class FakeClock final : public FrameClock {
 public:
  double Now() override { return now; }
  void SleepFor(double seconds) override {
    EXPECT_GT(seconds, 0.0) << "a pacer never asks for an empty sleep";
    now += seconds;
    slept += seconds;
    ++sleepCount;
  }

  // FramesThatNeverSleepRunBackToBack subtracts this start value as a literal, so the two must
  // change together.
  double now = 100.0;
  double slept = 0.0;
  int sleepCount = 0;
};

// One frame of the loop: `workSeconds` of update and drawing, then a swap that takes `swapSeconds`.
void RunFrame(FramePacer& pacer, FakeClock& clock, double workSeconds, double swapSeconds = 0.0) {
  (void)pacer.BeginFrame();
  clock.now += workSeconds;
  // Must be read after the work and before the swap; otherwise work would count as time blocked on
  // the display.
  const double swapStart = pacer.Now();
  clock.now += swapSeconds;
  pacer.EndFrame(swapStart);
}

TEST(DecideFrameWait, SleepsToTheDeadlineAndReanchorsOnlyWhenFarBehindOrDisplayPaced) {
  struct Case {
    const char* name;
    double now;  // the deadline is 10.0
    double swapSeconds;
    bool sleeps;
    double sleep;
    double nextDeadline;
    bool displayPaced;
  };
  // Long enough to count as waiting for the display, unlike the 1 ms swap in the table.
  const double vsyncSwap = 10 * kMs;
  // At 9.990 there are 10 ms left to sleep. At 10.008 the frame is 8 ms late, less than the 16.7
  // ms period, so the next deadline keeps to the old schedule; at 10.030 it is 30 ms late and the
  // schedule restarts from now. After a long swap even 4 ms late restarts from now, which follows
  // the display's tick.
  const Case cases[] = {
      {"on time sleeps what is left", 9.990, 0.0, true, 0.010, 10.0 + kPeriod, false},
      {"exactly on the deadline", 10.0, 0.0, true, 0.0, 10.0 + kPeriod, false},
      {"a little late catches up next frame", 10.008, 0.0, true, 0.0, 10.0 + kPeriod, false},
      {"more than a frame behind starts again", 10.030, 0.0, true, 0.0, 10.030 + kPeriod, false},
      {"vsync on time sleeps only what remains", 9.997, vsyncSwap, true, 0.003, 10.0 + kPeriod, true},
      {"vsync late follows the display's tick", 10.004, vsyncSwap, true, 0.0, 10.004 + kPeriod, true},
      {"a short swap does not count as vsync", 9.990, 1 * kMs, true, 0.010, 10.0 + kPeriod, false},
      {"frames that never sleep", 9.990, 0.0, false, 0.0, 9.990 + kPeriod, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The default target must be 60 frames per second for the expected deadlines to hold.
    FramePacerDef def;
    def.sleeps = c.sleeps;
    const FrameWait wait = DecideFrameWait(def, 10.0, c.now, c.swapSeconds);
    EXPECT_NEAR(wait.sleepSeconds, c.sleep, 1e-9);
    EXPECT_NEAR(wait.nextDeadline, c.nextDeadline, 1e-9);
    EXPECT_EQ(wait.displayPaced, c.displayPaced);
  }
}

TEST(FramePacer, OnTimeFramesSleepToEachDeadline) {
  FakeClock clock;
  FramePacer pacer({}, clock);
  const double start = clock.now;
  for (int frame = 0; frame < 120; ++frame) RunFrame(pacer, clock, 5 * kMs);
  EXPECT_NEAR(clock.now - start, 120 * kPeriod, 1e-6) << "120 frames last two seconds";
  EXPECT_EQ(clock.sleepCount, 120);
  // Each frame works 5 ms and sleeps the remaining 11.67 ms of its period.
  EXPECT_NEAR(clock.slept, 120 * (kPeriod - 5 * kMs), 1e-6);
  EXPECT_NEAR(pacer.BeginFrame(), kPeriod, 1e-9) << "the game sees real frames of one period";
}

TEST(FramePacer, ALateFrameIsCaughtUpButAStallStartsTheScheduleAgain) {
  FakeClock clock;
  FramePacer pacer({}, clock);
  RunFrame(pacer, clock, 5 * kMs);

  // Late by half a frame: the next frame sleeps that much less, so the average holds.
  RunFrame(pacer, clock, kPeriod * 1.5);
  const double sleptBefore = clock.slept;
  RunFrame(pacer, clock, 2 * kMs);
  // 16.67 - 2 - 8.33 leaves about 6.33 ms of sleep.
  EXPECT_NEAR(clock.slept - sleptBefore, kPeriod - 2 * kMs - kPeriod * 0.5, 1e-9);

  // A 200 ms stall: the very next frame sleeps a full frame's remainder again instead of
  // running a dozen frames back to back to catch up.
  RunFrame(pacer, clock, 0.200);
  const double afterStall = clock.slept;
  RunFrame(pacer, clock, 5 * kMs);
  EXPECT_NEAR(clock.slept - afterStall, kPeriod - 5 * kMs, 1e-9);
}

TEST(FramePacer, FramesThatNeverSleepRunBackToBack) {
  FakeClock clock;
  FramePacerDef def;
  def.sleeps = false;
  FramePacer pacer(def, clock);
  for (int frame = 0; frame < 300; ++frame) RunFrame(pacer, clock, 1 * kMs);
  EXPECT_EQ(clock.sleepCount, 0);
  EXPECT_NEAR(clock.now - 100.0, 300 * kMs, 1e-6);
}

TEST(FramePacer, IdleTurnsSleepEvenWhereFramesDoNotAndLeaveNoGapInGameTime) {
  for (const bool sleeps : {true, false}) {
    SCOPED_TRACE(sleeps ? "paced loop" : "loop that never sleeps");
    FakeClock clock;
    FramePacerDef def;
    def.sleeps = sleeps;
    FramePacer pacer(def, clock);
    RunFrame(pacer, clock, 5 * kMs);
    const int sleepsBefore = clock.sleepCount;
    const double idleStart = clock.now;
    for (int turn = 0; turn < 60; ++turn) pacer.Idle();
    EXPECT_EQ(clock.sleepCount - sleepsBefore, 60) << "every idle turn sleeps";
    EXPECT_NEAR(clock.now - idleStart, 60 * kPeriod, 2 * kPeriod) << "a second of idle turns";
    // If the idle turns counted as game time, BeginFrame would report about one second here.
    EXPECT_LT(pacer.BeginFrame(), 2 * kPeriod) << "the hidden second is not handed to the game";
  }
}

// A display that shows a frame at each tick: a swap blocks until the next tick.
struct Display {
  double tickSeconds;
  double firstTick;

  double NextTickAfter(double time) const {
    // Rounds up to a tick. With ticks 0.02 apart from 100.0, a time of 100.03 gives 100.04. The
    // 1e-9 stops rounding noise from pushing a time already on a tick to the following one.
    return firstTick + std::ceil((time - firstTick) / tickSeconds - 1e-9) * tickSeconds;
  }
};

TEST(FramePacer, VsyncSwapsNeverHalveTheRate) {
  struct Case {
    double displayHz;
    double workMs;
  };
  // A sleep that overran a tick would make the swap wait for another: on the 60 Hz display that
  // means 30 frames per second. Rates just beside 60 let the deadline and the tick drift slowly
  // past each other.
  const Case cases[] = {{60.0, 2.0}, {60.0, 12.0}, {59.94, 5.0}, {60.5, 5.0},
                        {50.0, 5.0}, {75.0, 5.0},  {120.0, 3.0}, {144.0, 3.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.displayHz << " Hz display, " << c.workMs << " ms of work");
    FakeClock clock;
    // The first tick falls 0.3 periods after the start, so the loop begins out of step with the
    // display.
    const Display display{1.0 / c.displayHz, clock.now + 0.3 * kPeriod};
    FramePacer pacer({}, clock);
    const int frameCount = 600;
    const double start = clock.now;
    for (int frame = 0; frame < frameCount; ++frame) {
      (void)pacer.BeginFrame();
      clock.now += c.workMs * kMs;
      const double swapStart = pacer.Now();
      clock.now = display.NextTickAfter(clock.now);
      pacer.EndFrame(swapStart);
    }
    const double framesPerSecond = frameCount / (clock.now - start);
    // The slower of target and display wins: 50 Hz gives 50 frames per second, 144 Hz still gives
    // 60.
    EXPECT_NEAR(framesPerSecond, std::min(60.0, c.displayHz), 0.01 * std::min(60.0, c.displayHz));
  }
}

TEST(FramePacer, VsyncSwapsAddNoSleepOnceTheDisplaySetsThePace) {
  // Displays at or below the target: after the first frames in step with the display's tick, all
  // waiting happens in the swap.
  for (const double displayHz : {60.0, 59.94, 50.0}) {
    SCOPED_TRACE(testing::Message() << displayHz << " Hz display");
    FakeClock clock;
    const Display display{1.0 / displayHz, clock.now + 0.3 * kPeriod};
    FramePacer pacer({}, clock);
    double sleptAfterLock = 0.0;
    for (int frame = 0; frame < 300; ++frame) {
      // Taken before the third frame, so the sleep of the first two, while the loop falls into
      // step, is left out. The other 298 frames together may sleep less than 1 ms.
      if (frame == 2) sleptAfterLock = clock.slept;
      (void)pacer.BeginFrame();
      clock.now += 10 * kMs;
      const double swapStart = pacer.Now();
      clock.now = display.NextTickAfter(clock.now);
      pacer.EndFrame(swapStart);
      EXPECT_TRUE(pacer.DisplayPaced() || frame < 2);
    }
    EXPECT_LT(clock.slept - sleptAfterLock, 1 * kMs);
  }
}

}  // namespace
}  // namespace engine
