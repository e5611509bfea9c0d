#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

/// The platform's local notification service, as the game uses it: channels, scheduled notifications,
/// the one that opened the application, and notifications that arrive while it runs.
namespace sdk {

/// A channel notifications are sent on.
struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  int importance = 3;  ///< the platform's default importance
};

/// One scheduled notification.
struct LocalNotification {
  std::string title;
  std::string text;
  std::string smallIcon;
  std::string largeIcon;
  float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};  ///< accent colour, RGBA
  std::chrono::system_clock::time_point fireTime;
  std::string channelId;
};

/// Schedules, cancels and delivers local notifications. Main thread only.
class LocalNotifications {
 public:
  virtual ~LocalNotifications() = default;

  /// Cancels every scheduled and shown notification of the application.
  virtual void CancelAllNotifications() = 0;
  /// Registers (or updates) a channel.
  virtual void RegisterNotificationChannel(const NotificationChannel& channel) = 0;
  /// Schedules `notification` on `channelId`; returns its identifier.
  virtual int SendNotification(LocalNotification notification, const std::string& channelId) = 0;
  /// The notification that opened the application, if one did.
  [[nodiscard]] virtual std::optional<LocalNotification> LastNotificationIntent() const = 0;
  /// `listener` runs for each notification delivered while the application runs.
  virtual void OnNotificationReceived(std::function<void(const LocalNotification&)> listener) = 0;
  /// The scheduled notifications not delivered yet, earliest first.
  [[nodiscard]] virtual std::vector<LocalNotification> Pending() const = 0;
  /// Delivers every notification due at `now`: shown on the desktop where it can be, then reported to
  /// the listeners and dropped from the pending set.
  virtual void DeliverDue(std::chrono::system_clock::time_point now) = 0;
};

}  // namespace sdk
