/*
 * Holds a loop to a running deadline. EndFrame hands the clock reading and the swap's length to
 * DecideFrameWait, and Apply stores the new deadline and sleeps. Idle takes the same route for
 * turns without a frame and adds up the time they took, which the next BeginFrame subtracts and
 * clears.
 */
#include "engine/time/frame_pacer.h"

#include <cassert>
#include <chrono>
#include <thread>

namespace engine {

double SteadyFrameClock::Now() {
  using Seconds = std::chrono::duration<double>;
  return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SteadyFrameClock::SleepFor(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

FrameWait DecideFrameWait(const FramePacerDef& def, double deadline, double now,
                          double swapSeconds) noexcept {
  FrameWait wait;
  wait.displayPaced = swapSeconds >= def.blockedSwapShare * def.framePeriod;
  if (!def.sleeps) {
    // Kept ahead of the clock because Idle sleeps to the deadline even when frames do not.
    wait.nextDeadline = now + def.framePeriod;
    return wait;
  }
  if (now <= deadline) {
    // Whatever the swap already waited is part of the frame, so this is only what remains.
    wait.sleepSeconds = deadline - now;
    // Stepping from the old deadline, not from now, keeps small timing errors from adding up.
    wait.nextDeadline = deadline + def.framePeriod;
    return wait;
  }
  // With a period of 10 and a deadline of 100, ending at 104 leaves 110 as the next deadline,
  // while ending at 115 restarts it at 125.
  const bool farBehind = now - deadline > def.framePeriod;
  // Catching up against a display that ticks at its own rate would only skip sleeps forever.
  wait.nextDeadline = (farBehind || wait.displayPaced) ? now + def.framePeriod : deadline + def.framePeriod;
  return wait;
}

FramePacer::FramePacer(const FramePacerDef& pacerDef, FrameClock& frameClock)
    : def(pacerDef), clock(frameClock) {
  assert(def.framePeriod > 0.0 && "FramePacerDef: framePeriod must be positive");
  frameStartedAt = clock.Now();
  deadline = frameStartedAt + def.framePeriod;
}

double FramePacer::BeginFrame() {
  const double now = clock.Now();
  const double length = now - frameStartedAt - idleSeconds;
  frameStartedAt = now;
  idleSeconds = 0.0;
  return length > 0.0 ? length : 0.0;
}

void FramePacer::EndFrame(double swapStartedAt) {
  const double now = clock.Now();
  const FrameWait wait = DecideFrameWait(def, deadline, now, now - swapStartedAt);
  displayPaced = wait.displayPaced;
  Apply(wait);
}

void FramePacer::Idle() {
  const double turnStartedAt = clock.Now();
  FramePacerDef idleDef = def;
  idleDef.sleeps = true;
  Apply(DecideFrameWait(idleDef, deadline, turnStartedAt, 0.0));
  // Measured on the clock, so a sleep that overruns is left out of the frame length too.
  idleSeconds += clock.Now() - turnStartedAt;
}

void FramePacer::Apply(const FrameWait& wait) {
  deadline = wait.nextDeadline;
  if (wait.sleepSeconds > 0.0) clock.SleepFor(wait.sleepSeconds);
}

}  // namespace engine
