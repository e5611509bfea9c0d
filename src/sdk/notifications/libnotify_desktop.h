#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "sdk/notifications/desktop_notifier.h"

namespace sdk {

/// Shows notifications through the desktop's notification service (libnotify over the session bus).
/// Showing waits on the bus, so it happens on a worker thread of its own; the game never waits.
class LibnotifyDesktop final : public DesktopNotifier {
 public:
  /// Null when the desktop has no session bus to reach a notification service on.
  [[nodiscard]] static std::unique_ptr<LibnotifyDesktop> Open(std::string applicationName);
  explicit LibnotifyDesktop(std::string applicationName);
  /// Stops the worker after the notification it is showing, if any.
  ~LibnotifyDesktop() override;
  LibnotifyDesktop(const LibnotifyDesktop&) = delete;
  LibnotifyDesktop& operator=(const LibnotifyDesktop&) = delete;

  void Show(const std::string& title, const std::string& text) override;

  /// Whether this process can reach a session bus at all.
  [[nodiscard]] static bool HasSessionBus();

 private:
  void Run(const std::stop_token& stop);

  std::string applicationName_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::deque<std::pair<std::string, std::string>> queue_;  // title, text
  std::jthread worker_;                                    // last: it starts once everything it uses exists
};

}  // namespace sdk
