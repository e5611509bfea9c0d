/*
 * Pins down when coroutine routines and delayed calls run, measured in frames of 1/60 s. A routine
 * started on the Runner runs at once to its first wait, and RunFrames then moves the clock and
 * resumes it when the wait is over. Routines record frame numbers in marks or words in a journal,
 * and the tests compare these with values worked out from the clock. Later tests cover what ends
 * routines and delayed calls: deactivation, cancelling and destruction of the owner.
 */
#include <gtest/gtest.h>

#include "engine/routine/behaviour.h"
#include "engine/routine/routine_scheduler.h"
#include "support/world_fixture.h"

namespace {
using engine::Routine;
using testing_support::Journal;

class Runner : public engine::Behaviour {
 public:
  // Started from the test body, which stands in for the behaviour's own code.
  using engine::Behaviour::Invoke;
  using engine::Behaviour::InvokeRepeating;
  using engine::Behaviour::StartRoutine;
  std::int64_t Frame() const { return world().time().frameCount; }
};

class Routines : public testing_support::WorldTest {
 protected:
  Runner& runner = world->CreateObject("runner").AddComponent<Runner>();
  std::vector<std::int64_t> marks;  // frame numbers at which a routine passed a point
};

TEST_F(Routines, WaitsResumeOnTheFramesTheClockImplies) {
  struct Case {
    const char* name;
    // The bodies take what they use as parameters instead of captures: a coroutine reaches
    // captures through the closure object, which may be gone by the time it resumes. Objects
    // passed by reference must outlive the routine.
    std::function<Routine(Runner&, std::vector<std::int64_t>&)> body;
    std::int64_t expectedFrame;
  };
  const Case cases[] = {
      {"Wait(6) is 360 frames of 1/60 s",
       [](Runner& r, auto& m) -> Routine {
         co_await engine::Wait(6.0);
         m.push_back(r.Frame());
       },
       360},
      {"Wait(0.25) is 15 frames",
       [](Runner& r, auto& m) -> Routine {
         co_await engine::Wait(0.25);
         m.push_back(r.Frame());
       },
       15},
      {"NextFrame resumes in the next frame",
       [](Runner& r, auto& m) -> Routine {
         co_await engine::NextFrame();
         m.push_back(r.Frame());
         co_await engine::NextFrame();
         // Leaves marks at 1 and 2 frames after the start; the check reads the last one.
         m.push_back(r.Frame());
       },
       2},
  };
  for (const Case& c : cases) {
    marks.clear();
    runner.StartRoutine(c.body(runner, marks));
    // Starting a routine advances no frame, so this is still the starting frame. It is not 0 for
    // the later cases, which is why the check uses a difference.
    const std::int64_t start = world->time().frameCount;
    // Longer than the longest case, 360 frames.
    RunFrames(400);
    ASSERT_FALSE(marks.empty()) << c.name;
    EXPECT_EQ(marks.back() - start, c.expectedFrame) << c.name;
  }
}

TEST_F(Routines, RealtimeWaitIgnoresTheTimeScaleScaledWaitObeysIt) {
  // At half speed, one scaled second takes two real ones: 120 frames against 60 for the realtime
  // wait.
  world->time().timeScale = 0.5f;
  auto body = [](Runner& r, auto& m, bool realtime) -> Routine {
    if (realtime) {
      co_await engine::WaitRealtime(1.0);
    } else {
      co_await engine::Wait(1.0);
    }
    m.push_back(r.Frame());
  };
  std::vector<std::int64_t> realtimeMarks;
  runner.StartRoutine(body(runner, realtimeMarks, true));
  runner.StartRoutine(body(runner, marks, false));
  RunFrames(200);
  ASSERT_EQ(realtimeMarks.size(), 1u);
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(realtimeMarks[0], 60);
  EXPECT_EQ(marks[0], 120);
}

TEST_F(Routines, RunsAtOnceToTheFirstWaitAndNestedRoutinesAddUp) {
  Journal journal;
  auto inner = [](Journal& j) -> Routine {
    j.push_back("inner start");
    co_await engine::Wait(0.5);
    j.push_back("inner end");
  };
  auto outer = [&](Journal& j, Runner& r, auto& m) -> Routine {
    j.push_back("outer start");
    co_await inner(j);
    co_await inner(j);
    m.push_back(r.Frame());
  };
  runner.StartRoutine(outer(journal, runner, marks));
  // No frame has run yet, so both lines come from the StartRoutine call itself, which also enters
  // the nested routine.
  EXPECT_EQ(journal, (Journal{"outer start", "inner start"}));
  RunFrames(100);
  EXPECT_EQ(journal.size(), 5u);
  ASSERT_EQ(marks.size(), 1u);
  // Two waits of 30 frames with nothing lost between them: the second inner routine starts in the
  // frame where the first one ends.
  EXPECT_EQ(marks[0], 60);
}

TEST_F(Routines, EndOfFrameAndFixedStepWaits) {
  Journal journal;
  struct Probe : engine::Behaviour {
    Journal* journal = nullptr;
    void LateUpdate() override { journal->push_back("LateUpdate"); }
  };
  runner.gameObject().AddComponent<Probe>().journal = &journal;
  auto body = [](Journal& j) -> Routine {
    co_await engine::EndOfFrame();
    j.push_back("EndOfFrame");
    co_await engine::FixedStep();
    j.push_back("FixedStep");
  };
  runner.StartRoutine(body(journal));
  // One frame is about 0.017 s, short of the 0.02 s fixed step, so FixedStep cannot resume yet;
  // two frames make 0.033 s.
  RunFrames(1);
  EXPECT_EQ(journal, (Journal{"LateUpdate", "EndOfFrame"}));
  RunFrames(1);  // the second frame holds the first 0.02 s step
  EXPECT_EQ(journal.back(), "LateUpdate");
  EXPECT_NE(std::find(journal.begin(), journal.end(), "FixedStep"), journal.end());
  // The journal should read LateUpdate, EndOfFrame, FixedStep, LateUpdate, which puts FixedStep at
  // index 2, before the last index 3.
  EXPECT_LT(std::find(journal.begin(), journal.end(), "FixedStep") - journal.begin(),
            static_cast<std::ptrdiff_t>(journal.size() - 1))
      << "resumes inside the fixed step, before the frame's LateUpdate";
}

TEST_F(Routines, UntilWaitsForItsPredicate) {
  bool open = false;
  auto body = [](Runner& r, auto& m, bool& flag) -> Routine {
    co_await engine::Until([&flag] { return flag; });
    m.push_back(r.Frame());
  };
  runner.StartRoutine(body(runner, marks, open));
  RunFrames(10);
  EXPECT_TRUE(marks.empty());
  // The routine holds a reference to this flag, so it sees the change at its next check, in frame
  // 11.
  open = true;
  RunFrames(1);
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0], 11);
}

TEST_F(Routines, DeactivationEndsRoutinesButNotDelayedCalls) {
  int invoked = 0;
  auto body = [](auto& m) -> Routine {
    co_await engine::Wait(0.1);
    m.push_back(1);
  };
  const auto handle = runner.StartRoutine(body(marks));
  runner.Invoke([&] { ++invoked; }, 0.5);
  runner.gameObject().SetActive(false);
  // Checked before any frame runs: deactivation ends the routine at once, not at its next resume.
  EXPECT_FALSE(runner.IsRunning(handle));
  // 60 frames are one second, past both the 0.1 s wait and the 0.5 s call.
  RunFrames(60);
  EXPECT_TRUE(marks.empty());
  EXPECT_EQ(invoked, 1);
  EXPECT_FALSE(runner.StartRoutine(body(marks))) << "an inactive object refuses new routines";
}

TEST_F(Routines, DelayedCallsTimeRepeatAndCancel) {
  std::vector<std::int64_t> calls;
  runner.Invoke([&] { calls.push_back(runner.Frame()); }, 0.5);
  RunFrames(40);
  EXPECT_EQ(calls, (std::vector<std::int64_t>{30}));
  calls.clear();
  runner.InvokeRepeating([&] { calls.push_back(runner.Frame()); }, 0.0, 0.25);
  RunFrames(40);
  // Started at frame 40 with no delay, so the first call comes in the next frame, 41. Repeats are
  // timed from the start and not from that call: 40 + 15 = 55, then 70. The next would be 85,
  // beyond the 80 frames run so far.
  EXPECT_EQ(calls, (std::vector<std::int64_t>{41, 55, 70}));
  runner.CancelInvokes();
  EXPECT_FALSE(runner.IsInvoking());
  // Long enough for the calls at 85, 100 and 115 had they not been cancelled.
  RunFrames(40);
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(Routines, DestroyingTheOwnerFromInsideItsRoutineIsSafe) {
  auto body = [](Runner& r, auto& m) -> Routine {
    co_await engine::NextFrame();
    m.push_back(1);
    // Destroys the owner while its routine is still executing. The body must be able to continue
    // to its next co_await, and it touches neither r nor the object after this line.
    r.world().DestroyImmediate(r.gameObject());
    co_await engine::NextFrame();
    m.push_back(2);
  };
  runner.StartRoutine(body(runner, marks));
  RunFrames(5);
  // The 2 is missing because the routine is never resumed after the owner is gone.
  EXPECT_EQ(marks, (std::vector<std::int64_t>{1}));
  EXPECT_EQ(world->routines().RunningCount(), 0u);
}

}  // namespace
