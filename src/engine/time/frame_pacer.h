#pragma once

namespace engine {

/// How a frame loop is paced; the defaults hold 60 frames per second.
struct FramePacerDef {
  double framePeriod = 1.0 / 60.0;  ///< target length of one frame in seconds
  bool sleeps = true;               ///< false: frames run back to back (fixed-step runs with no display)
  double blockedSwapShare = 0.25;  ///< a swap this share of a period long is taken as waiting for the display
};

/// Where a pacer reads the time and how it waits; SteadyFrameClock is the real one, tests pass a fake.
class FrameClock {
 public:
  virtual ~FrameClock() = default;
  /// Seconds on a monotonic clock.
  [[nodiscard]] virtual double Now() = 0;
  /// Blocks the thread for about `seconds` (> 0); never spins.
  virtual void SleepFor(double seconds) = 0;
};

/// The steady clock of the process and a real thread sleep.
class SteadyFrameClock final : public FrameClock {
 public:
  [[nodiscard]] double Now() override;
  void SleepFor(double seconds) override;
};

/// The pacer's decision at the end of one frame.
struct FrameWait {
  double sleepSeconds = 0.0;  ///< how long to sleep before the next frame starts
  double nextDeadline = 0.0;  ///< when the next frame should end
  bool displayPaced = false;  ///< the swap waited for the display (vsync works)
};

/// Decides the wait after a frame that should have ended at `deadline`, ended at `now` and spent
/// `swapSeconds` of that in the buffer swap. A pure function: FramePacer applies it.
/// On time: sleep to the deadline. Late by up to a frame: no sleep, and the next frame keeps the old
/// schedule to catch up. Later than that, or late behind a swap that waited for the display: no sleep,
/// and the schedule starts again from `now`, since the display's tick is the real end of the frame.
[[nodiscard]] FrameWait DecideFrameWait(const FramePacerDef& def, double deadline, double now,
                                        double swapSeconds) noexcept;

/// Holds a frame loop to its target rate by sleeping to each frame's deadline.
///
///   engine::SteadyFrameClock clock;
///   engine::FramePacer pacer({}, clock);
///   while (running) {
///     world.Frame(pacer.BeginFrame());
///     const double swapStart = pacer.Now();
///     window.SwapBuffers();
///     pacer.EndFrame(swapStart);
///   }
class FramePacer {
 public:
  /// The schedule starts now: the first frame should end one period from here.
  FramePacer(const FramePacerDef& def, FrameClock& clock);

  /// Starts a frame; returns the real seconds since the previous frame started, idle turns left out.
  [[nodiscard]] double BeginFrame();
  /// Ends a frame whose swap started at `swapStartedAt` (Now() just before it), then sleeps as decided.
  void EndFrame(double swapStartedAt);
  /// A turn of the loop that runs no frame (the window is minimised or hidden): sleeps to the next
  /// deadline even where frames never sleep, so a hidden window costs almost nothing.
  void Idle();

  /// The pacer's clock, to time the swap with.
  [[nodiscard]] double Now() { return clock.Now(); }
  /// Whether the last frame's swap waited for the display.
  [[nodiscard]] bool DisplayPaced() const noexcept { return displayPaced; }

 private:
  void Apply(const FrameWait& wait);

  FramePacerDef def;
  FrameClock& clock;
  double deadline = 0.0;
  double frameStartedAt = 0.0;
  double idleSeconds = 0.0;  // idle turns since the last frame started, left out of its length
  bool displayPaced = false;
};

}  // namespace engine
