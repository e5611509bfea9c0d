#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sdk/notifications/desktop_notifier.h"
#include "sdk/notifications/local_notifications.h"

namespace engine {
class Prefs;
}

namespace sdk {

/// The local notification service of the desktop build: the pending set and the channels live in the
/// persisted store (one text each, replaced whole, so a kill never leaves half a schedule), and due
/// notifications are shown through `desktop` while the game runs.
class StoredNotifications final : public LocalNotifications {
 public:
  static constexpr const char* kPendingKey = "notifications.pending";
  static constexpr const char* kChannelsKey = "notifications.channels";

  /// Reads the pending set from `store`; `desktop` may be null (nothing is shown).
  StoredNotifications(engine::Prefs& store, std::unique_ptr<DesktopNotifier> desktop);

  void CancelAllNotifications() override;
  void RegisterNotificationChannel(const NotificationChannel& channel) override;
  int SendNotification(LocalNotification notification, const std::string& channelId) override;
  [[nodiscard]] std::optional<LocalNotification> LastNotificationIntent() const override { return {}; }
  void OnNotificationReceived(std::function<void(const LocalNotification&)> listener) override;
  [[nodiscard]] std::vector<LocalNotification> Pending() const override { return pending_; }
  void DeliverDue(std::chrono::system_clock::time_point now) override;

  /// The pending set as `store` holds it, earliest first; a damaged text gives none (logged).
  [[nodiscard]] static std::vector<LocalNotification> ReadPending(const engine::Prefs& store);

 private:
  void StorePending();

  engine::Prefs& store_;
  std::unique_ptr<DesktopNotifier> desktop_;
  std::vector<LocalNotification> pending_;  // earliest first
  std::map<std::string, NotificationChannel, std::less<>> channels_;
  std::vector<std::function<void(const LocalNotification&)>> listeners_;
  int nextId_ = 1;
};

}  // namespace sdk
