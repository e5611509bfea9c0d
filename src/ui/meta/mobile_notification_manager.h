#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <string>

#include "engine/routine/behaviour.h"

namespace sdk {
class LocalNotifications;
}

namespace dm {

/// Which icon a reminder sets with PushNotification_Span.
enum class NotificationIconType { LargeIcon = 0, SmallIcon = 1 };

/// Schedules the four reminders at every start: one, two, three and five days on, each inviting the
/// player back. Every start first cancels whatever is still pending, so the reminders always count from
/// the latest start. While the game runs it lets due reminders be delivered.
class MobileNotificationManager final : public engine::Behaviour {
 public:
  static constexpr int kReminders = 4;
  static constexpr std::array<int, kReminders> kDelayMinutes = {1440, 2880, 4320, 7200};
  static constexpr const char* kChannelId = "message_channel_id";

  std::array<std::string, kReminders> notificationTitles = {
      "New day <3", "Are you bored? :((((", "Wanna look even cooler? 😎;P", "Have you heard of the skin? :D"};
  std::array<std::string, kReminders> notificationMessages = {"Hey! Don't miss your login reward today!",
                                                              "I Miss You", "We have a lot of cool skins!",
                                                              "Play more to unlock cooler skins!"};
  /// The wall clock reminders are timed from; empty: the system clock.
  std::function<std::chrono::system_clock::time_point()> now;

  /// Cancels all, registers the channel, schedules the four reminders, logs an opening notification
  /// and listens for notifications received while running.
  void Start() override;
  /// Delivers the reminders that fall due while the game runs.
  void Update() override;

  /// One reminder `time` minutes from now.
  void PushNotification_Minutes(const std::string& title, const std::string& text, int time);
  /// One reminder `day` days from now.
  void PushNotification_Day(const std::string& title, const std::string& text, int day);
  /// One reminder `time` from now, with the large or the small icon only.
  void PushNotification_Span(const std::string& title, const std::string& text, std::chrono::minutes time,
                             NotificationIconType iconType);

 private:
  [[nodiscard]] std::chrono::system_clock::time_point Now() const;
  sdk::LocalNotifications* service = nullptr;  // a world service: it outlives this component
  void Send(const std::string& title, const std::string& text, std::chrono::minutes delay,
            const char* smallIcon, const char* largeIcon);
};

}  // namespace dm
