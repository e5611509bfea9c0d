#pragma once

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace dm {

/// Calls posted from any thread (an ad SDK's own), run later on the thread that made the inbox, the main
/// thread, when it drains them. The ad managers own one each and share it with the callbacks they hand to
/// their SDK, so a late callback never reaches a destroyed manager.
class MainThreadInbox {
 public:
  MainThreadInbox() : owner_(std::this_thread::get_id()) {}

  /// Queues `call`; safe from any thread.
  void Post(std::function<void()> call);
  /// Runs every queued call in the order posted (calls posted meanwhile wait for the next drain). Main
  /// thread only.
  void Drain();
  /// Calls waiting for the next drain.
  [[nodiscard]] std::size_t Pending() const;
  /// True on the thread that drains.
  [[nodiscard]] bool OnOwnerThread() const noexcept { return std::this_thread::get_id() == owner_; }

 private:
  const std::thread::id owner_;
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queued_;
  std::vector<std::function<void()>> running_;
};

}  // namespace dm
