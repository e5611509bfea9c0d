/*
 * Schedules the player reminders through the world's notification service and has due ones
 * delivered while the game runs. Start finds the service, clears old reminders, registers the
 * channel and then queues one reminder for each entry of the delay table. The public push methods
 * differ only in delay unit and icons and all end in Send, which builds the notification and its
 * fire time. Now supplies the clock for both scheduling and delivery, so a replaced clock governs
 * the two alike.
 */
#include "ui/meta/mobile_notification_manager.h"

#include <ctime>

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "sdk/notifications/local_notifications.h"

namespace dm {
namespace {
constexpr const char* kSmallIcon = "default";
constexpr const char* kLargeIcon = "icon_0";

// The local wall-clock time `delay` later: a reminder set at 10:00 fires at 10:00 also across a change
// to or from summer time.
std::chrono::system_clock::time_point LocalTimePlus(std::chrono::system_clock::time_point from,
                                                    std::chrono::minutes delay) {
  const std::time_t start = std::chrono::system_clock::to_time_t(from);
  std::tm local{};
  localtime_r(&start, &local);
  // mktime carries minutes beyond 59 into hours and days: 10:00 plus 1440 minutes becomes 10:00 on
  // the next day.
  local.tm_min += static_cast<int>(delay.count());
  // A negative flag makes mktime work out summer time for the target date; keeping the start's
  // flag could move the result by an hour across a change.
  local.tm_isdst = -1;
  const std::time_t fire = std::mktime(&local);
  // mktime reports failure as -1; the reminder then falls back to plain elapsed time.
  if (fire == static_cast<std::time_t>(-1)) return from + delay;
  // time_t carries whole seconds here, so the fraction lost from the start time is added back.
  return std::chrono::system_clock::from_time_t(fire) +
         (from - std::chrono::system_clock::from_time_t(start));
}

}  // namespace

void MobileNotificationManager::Start() {
  service = world().services().Find<sdk::LocalNotifications>();
  if (!service) {
    engine::log::Info("notifications", "no notification service: no reminders are scheduled");
    return;
  }
  // Cancelling has to come before the loop below, or it would remove the reminders just queued.
  service->CancelAllNotifications();
  service->RegisterNotificationChannel(
      {kChannelId, "messagechannel name", "Generic notifications", /*importance=*/3});
  for (int i = 0; i < kReminders; ++i) {
    const auto index = static_cast<std::size_t>(i);
    PushNotification_Minutes(notificationTitles[index], notificationMessages[index], kDelayMinutes[index]);
  }
  if (service->LastNotificationIntent())
    engine::log::Info("notifications", "App was opened with notification!");
  // The service outlives every scene object, so the listener only logs and touches nothing of ours.
  service->OnNotificationReceived([](const sdk::LocalNotification& received) {
    engine::log::Info("notifications", "received: {} | {} | {}", received.title, received.text,
                      received.channelId);
  });
}

void MobileNotificationManager::Update() {
  if (service) service->DeliverDue(Now());
}

void MobileNotificationManager::PushNotification_Minutes(const std::string& title, const std::string& text,
                                                         int time) {
  Send(title, text, std::chrono::minutes(time), kSmallIcon, kLargeIcon);
}

void MobileNotificationManager::PushNotification_Day(const std::string& title, const std::string& text,
                                                     int day) {
  // Days convert exactly to the minutes Send takes: 2 days become 2880.
  Send(title, text, std::chrono::days(day), kSmallIcon, kLargeIcon);
}

void MobileNotificationManager::PushNotification_Span(const std::string& title, const std::string& text,
                                                      std::chrono::minutes time,
                                                      NotificationIconType iconType) {
  const bool large = iconType == NotificationIconType::LargeIcon;
  Send(title, text, time, large ? "" : kSmallIcon, large ? kLargeIcon : "");
}

std::chrono::system_clock::time_point MobileNotificationManager::Now() const {
  // Calling an empty std::function would throw, hence the test.
  return now ? now() : std::chrono::system_clock::now();
}

void MobileNotificationManager::Send(const std::string& title, const std::string& text,
                                     std::chrono::minutes delay, const char* smallIcon,
                                     const char* largeIcon) {
  // Pushes made before Start has found a service, or in a world without one, are dropped silently.
  if (!service) return;
  sdk::LocalNotification notification;
  notification.title = title;
  notification.text = text;
  notification.smallIcon = smallIcon;
  notification.largeIcon = largeIcon;
  notification.colour[0] = 0.0f;  // pure green
  notification.colour[1] = 1.0f;
  notification.colour[2] = 0.0f;
  notification.colour[3] = 1.0f;
  notification.fireTime = LocalTimePlus(Now(), delay);
  service->SendNotification(std::move(notification), kChannelId);
}

}  // namespace dm
