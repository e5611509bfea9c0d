/*
 * Simulates an ad network on one worker thread driven by a clock that moves only through
 * AdvanceClock. Work waits in tasks_, ordered by due time and then posting number, and Run
 * executes the earliest task that is due. Load, Present, CloseScreen and NotifyAppState answer
 * through this queue instead of calling back directly. The mutex guards the shared state and is
 * released while a task runs. One full-screen ad can be up at a time, and its token ties a close
 * to it.
 */
#include "sdk/ads/local_ad_network.h"

#include <algorithm>

#include "engine/core/log.h"

namespace sdk {
namespace {

// Reported through `failed` when Present finds the screen occupied.
constexpr int kAlreadyShowingCode = -24;

const char* FormatLabel(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "INTER";
    case AdFormat::Rewarded:
      return "REWARDED";
    case AdFormat::AppOpen:
      return "APP_OPEN";
    case AdFormat::Banner:
      return "BANNER";
    case AdFormat::Mrec:
      return "MREC";
    case AdFormat::Native:
      return "NATIVE";
  }
  return "UNKNOWN";
}

}  // namespace

// The seed fixes the sequence of fill draws, so the same loads in the same order get the same
// answers.
LocalAdNetwork::LocalAdNetwork(LocalAdNetworkSettings settings, std::uint64_t seed)
    : settings_(std::move(settings)), random_(seed), worker_([this] { Run(); }) {}

LocalAdNetwork::~LocalAdNetwork() {
  Stop();
}

void LocalAdNetwork::Stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // A task may call Stop itself; a thread cannot join itself, so the join is left out there. After
  // a join the thread is no longer joinable, which makes a second call harmless.
  if (worker_.joinable() && !OnNetworkThread()) worker_.join();
}

void LocalAdNetwork::Run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    const auto due = tasks_.begin();
    // The map is sorted, so if its first task is not due, none is. The wait has no timeout:
    // AdvanceClock, Post, Load or Stop must wake it.
    if (due == tasks_.end() || due->first.first > clock_) {
      idle_.notify_all();
      wake_.wait(lock);
      continue;
    }
    std::function<void()> task = std::move(due->second);
    tasks_.erase(due);
    // Set before unlocking, since the task has already left the map and WaitIdle would otherwise
    // take the network for idle.
    runningTask_ = true;
    lock.unlock();
    task();  // outside the lock: a callback may call back into the network
    lock.lock();
    runningTask_ = false;
  }
}

void LocalAdNetwork::AdvanceClock(double now) {
  {
    const std::lock_guard lock(mutex_);
    clock_ = std::max(clock_, now);
  }
  wake_.notify_all();
}

void LocalAdNetwork::Force(ForcedAdOutcome outcome) {
  const std::lock_guard lock(mutex_);
  settings_.forced = outcome;
}

void LocalAdNetwork::WaitIdle() {
  std::unique_lock lock(mutex_);
  // Must not be called from a task: runningTask_ would stay true and the wait would last until
  // Stop.
  idle_.wait(lock, [this] {
    const bool due = !tasks_.empty() && tasks_.begin()->first.first <= clock_;
    return stopping_ || (!runningTask_ && !due);
  });
}

double LocalAdNetwork::Clock() const {
  const std::lock_guard lock(mutex_);
  return clock_;
}

void LocalAdNetwork::Post(double delaySeconds, std::function<void()> task) {
  {
    const std::lock_guard lock(mutex_);
    // At clock 10 a delay of 2 is filed under 12, and a negative delay counts as 0. The posting
    // number orders tasks with equal times. This takes the mutex, so callers must not hold it.
    tasks_.emplace(std::make_pair(clock_ + std::max(0.0, delaySeconds), posted_++), std::move(task));
  }
  wake_.notify_all();
}

void LocalAdNetwork::Load(AdFormat format, std::function<void(const AdError* error)> done) {
  const std::lock_guard lock(mutex_);
  const LocalAdFormatSettings& served = settings_.Of(format);
  double latency = served.loadSeconds;
  bool fills = true;
  {
    switch (settings_.forced) {
      case ForcedAdOutcome::NoFill:
        fills = false;
        break;
      case ForcedAdOutcome::Fill:
      case ForcedAdOutcome::FailShow:
        fills = true;
        break;
      case ForcedAdOutcome::Slow:
        latency *= settings_.slowFactor;
        break;
      case ForcedAdOutcome::None:
        break;
    }
    if (settings_.forced == ForcedAdOutcome::None || settings_.forced == ForcedAdOutcome::Slow) {
      // Only None and Slow draw a number; the other outcomes leave the random sequence untouched.
      // With a fillRate of 0.25, a draw of 0.2 fills and 0.6 does not.
      fills = std::uniform_real_distribution<double>(0.0, 1.0)(random_) < served.fillRate;
    }
  }
  const AdError error{served.errorCode, "no fill"};
  // Queued directly because Post would lock the mutex again. The error lives inside the task, so
  // its pointer is valid only during `done`.
  tasks_.emplace(std::make_pair(clock_ + std::max(0.0, latency), posted_++),
                 [fills, error, done = std::move(done)] { done(fills ? nullptr : &error); });
  wake_.notify_all();
}

AdInfo LocalAdNetwork::InfoFor(AdFormat format, const std::string& adUnitId) const {
  const std::lock_guard lock(mutex_);
  return AdInfo{adUnitId, FormatLabel(format), settings_.networkName, settings_.Of(format).revenue};
}

void LocalAdNetwork::Present(AdFormat format, std::string placement, ScreenCallbacks callbacks) {
  std::optional<AdError> refused;
  {
    const std::lock_guard lock(mutex_);
    // Tested before the occupied screen, so a forced failure reports displayErrorCode even when
    // another ad is up.
    if (settings_.forced == ForcedAdOutcome::FailShow) {
      refused = AdError{settings_.displayErrorCode, "the test network was told to fail every show"};
    } else if (screen_) {
      refused = AdError{kAlreadyShowingCode, "another full-screen ad is up"};
    } else {
      screen_ = Screen{nextToken_++, format, placement, settings_.Of(format).countdownSeconds};
      // Copied, not moved, because `displayed` is still needed below; `closed` waits here for
      // CloseScreen.
      screenCallbacks_ = callbacks;
    }
  }
  if (refused) {
    Post(0.0, [failed = std::move(callbacks.failed), error = *refused] {
      if (failed) failed(error);
    });
    return;
  }
  Post(0.0, [displayed = std::move(callbacks.displayed)] {
    if (displayed) displayed();
  });
}

std::optional<LocalAdNetwork::Screen> LocalAdNetwork::CurrentScreen() const {
  const std::lock_guard lock(mutex_);
  return screen_;
}

void LocalAdNetwork::CloseScreen(std::uint64_t token, bool watchedToEnd) {
  std::function<void(bool)> closed;
  {
    const std::lock_guard lock(mutex_);
    if (!screen_ || screen_->token != token) return;  // a second press on a closing ad
    // The slot is freed before `closed` is queued, so that callback can already present the next
    // ad.
    screen_.reset();
    closed = std::move(screenCallbacks_.closed);
    screenCallbacks_ = {};
  }
  Post(0.0, [closed = std::move(closed), watchedToEnd] {
    if (closed) closed(watchedToEnd);
  });
}

LocalAdNetwork::Box& LocalAdNetwork::BoxOf(AdFormat box) {
  // Every format other than Mrec lands on the banner box. Callers hold the mutex.
  return box == AdFormat::Mrec ? mrec_ : banner_;
}
const LocalAdNetwork::Box& LocalAdNetwork::BoxOf(AdFormat box) const {
  return box == AdFormat::Mrec ? mrec_ : banner_;
}

void LocalAdNetwork::SetBoxLoaded(AdFormat box, bool loaded) {
  const std::lock_guard lock(mutex_);
  BoxOf(box).loaded = loaded;
}

void LocalAdNetwork::SetBoxVisible(AdFormat box, bool visible) {
  const std::lock_guard lock(mutex_);
  BoxOf(box).visible = visible;
}

bool LocalAdNetwork::IsBoxShown(AdFormat box) const {
  const std::lock_guard lock(mutex_);
  const Box& state = BoxOf(box);
  return state.loaded && state.visible;
}

void LocalAdNetwork::NotifyAppState(AppState state) {
  Post(0.0, [this, state] {
    std::function<void(AppState)> listener;
    {
      const std::lock_guard lock(mutex_);
      // Read when the task runs, so a listener set after the notification was queued still hears
      // it. The copy lets it be called without the lock.
      listener = appStateListener_;
    }
    if (listener) listener(state);
  });
}

void LocalAdNetwork::SubscribeAppState(std::function<void(AppState)> onChanged) {
  const std::lock_guard lock(mutex_);
  // There is one listener; a new one replaces the last.
  appStateListener_ = std::move(onChanged);
}

}  // namespace sdk
