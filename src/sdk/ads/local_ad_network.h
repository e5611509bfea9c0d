#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>

#include "sdk/ads/ad_types.h"
#include "sdk/ads/local_ad_network_settings.h"

namespace sdk {

/// The local test ad network both SDK fronts (LocalMediationSdk, LocalDirectSdk) run on. It answers loads
/// after their latency with a fill or an error drawn from the settings, puts full-screen ads "on screen"
/// (LocalAdOverlay draws them and reports the close) and keeps the banner and MREC boxes. Every callback
/// it makes runs on its own thread. Its clock is network time in seconds, advanced from the main thread,
/// so latencies follow game time and tests can step them.
class LocalAdNetwork {
 public:
  /// What is on screen now.
  struct Screen {
    std::uint64_t token = 0;
    AdFormat format = AdFormat::Interstitial;
    std::string placement;
    double countdownSeconds = 0.0;
  };
  /// What a presented ad reports back, each on the network thread.
  struct ScreenCallbacks {
    std::function<void()> displayed;
    std::function<void(const AdError&)> failed;
    std::function<void(bool watchedToEnd)> closed;
  };

  LocalAdNetwork(LocalAdNetworkSettings settings, std::uint64_t seed);
  /// Stops the network thread (Stop).
  ~LocalAdNetwork();
  LocalAdNetwork(const LocalAdNetwork&) = delete;
  LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

  [[nodiscard]] const LocalAdNetworkSettings& Settings() const noexcept { return settings_; }
  /// Replaces the forced outcome of later loads and shows (the --ads switch, or a test's change of mind).
  void Force(ForcedAdOutcome outcome);
  /// Blocks until every task due by the clock has run, including tasks they post for now.
  void WaitIdle();
  /// Moves network time on to `now` (never back); due tasks then run on the network thread.
  void AdvanceClock(double now);
  [[nodiscard]] double Clock() const;
  /// Runs `task` on the network thread once the clock reaches now + `delaySeconds`; tasks due together run
  /// in the order they were posted.
  void Post(double delaySeconds, std::function<void()> task);
  /// Answers a load of `format` after its latency: `done(nullptr)` on a fill, else with the error.
  void Load(AdFormat format, std::function<void(const AdError* error)> done);
  /// An AdInfo for an impression of `format` on `adUnitId`.
  [[nodiscard]] AdInfo InfoFor(AdFormat format, const std::string& adUnitId) const;

  /// Puts a full-screen ad up (or fails it with the display error when shows are forced to fail, or
  /// another one is up).
  void Present(AdFormat format, std::string placement, ScreenCallbacks callbacks);
  [[nodiscard]] std::optional<Screen> CurrentScreen() const;
  /// The player closed the screen `token`; `watchedToEnd` says whether its countdown had run out.
  void CloseScreen(std::uint64_t token, bool watchedToEnd);

  /// Banner and MREC boxes: a box is drawn when it has loaded and is visible.
  void SetBoxLoaded(AdFormat box, bool loaded);
  void SetBoxVisible(AdFormat box, bool visible);
  [[nodiscard]] bool IsBoxShown(AdFormat box) const;

  /// The application moved to the background or foreground; subscribers hear it on the network thread.
  void NotifyAppState(AppState state);
  void SubscribeAppState(std::function<void(AppState)> onChanged);

  /// Ends the network thread after the task it is running; tasks still due are dropped. Call it before
  /// destroying what queued tasks reach. Idempotent.
  void Stop();

  /// True on the network's own thread.
  [[nodiscard]] bool OnNetworkThread() const noexcept {
    return std::this_thread::get_id() == worker_.get_id();
  }

 private:
  struct Box {
    bool loaded = false;
    bool visible = false;
  };
  void Run();
  [[nodiscard]] Box& BoxOf(AdFormat box);
  [[nodiscard]] const Box& BoxOf(AdFormat box) const;

  LocalAdNetworkSettings settings_;  // only `forced` changes, under the mutex
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  double clock_ = 0.0;
  std::uint64_t posted_ = 0;
  std::multimap<std::pair<double, std::uint64_t>, std::function<void()>> tasks_;
  std::mt19937_64 random_;
  std::optional<Screen> screen_;
  ScreenCallbacks screenCallbacks_;
  std::uint64_t nextToken_ = 1;
  Box banner_, mrec_;
  std::function<void(AppState)> appStateListener_;
  bool stopping_ = false;
  bool runningTask_ = false;
  std::condition_variable idle_;
  std::thread worker_;  // last: starts once everything above is ready
};

}  // namespace sdk
