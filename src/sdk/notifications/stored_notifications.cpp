/*
 * Keeps the schedule of notifications in memory, sorted by fire time, and writes it whole to the
 * preferences as JSON after each change. The constructor reads it back, so reminders survive a
 * restart. DeliverDue takes the due ones from the front and hands them to the desktop, if there is
 * one, and then to the listeners. Inserting and delivering both rely on the sorted order.
 */
#include "sdk/notifications/stored_notifications.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"

namespace sdk {
namespace {

using Clock = std::chrono::system_clock;

nlohmann::json ToJson(const LocalNotification& notification) {
  // Stored in whole seconds: a fire time of 12.9 s is written as 12, so after a restart it can
  // fall due up to a second sooner.
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(notification.fireTime.time_since_epoch()).count();
  return {{"title", notification.title},         {"text", notification.text},
          {"smallIcon", notification.smallIcon}, {"largeIcon", notification.largeIcon},
          {"colour", notification.colour},       {"fireTime", seconds},
          {"channel", notification.channelId}};
}

// Title, text and fire time are required, and at() throws without them, which makes ReadPending
// drop the schedule. The other fields fall back to defaults.
LocalNotification FromJson(const nlohmann::json& entry) {
  LocalNotification notification;
  notification.title = entry.at("title").get<std::string>();
  notification.text = entry.at("text").get<std::string>();
  notification.smallIcon = entry.value("smallIcon", "");
  notification.largeIcon = entry.value("largeIcon", "");
  const std::vector<float> colour = entry.value("colour", std::vector<float>{1, 1, 1, 1});
  // A shorter stored array leaves the remaining channels at 1, and extra numbers are ignored.
  for (std::size_t i = 0; i < 4 && i < colour.size(); ++i) notification.colour[i] = colour[i];
  notification.fireTime = Clock::time_point(std::chrono::seconds(entry.at("fireTime").get<std::int64_t>()));
  notification.channelId = entry.value("channel", "");
  return notification;
}

}  // namespace

StoredNotifications::StoredNotifications(engine::Prefs& store, std::unique_ptr<DesktopNotifier> desktop)
    : store_(store), desktop_(std::move(desktop)), pending_(ReadPending(store)) {}

std::vector<LocalNotification> StoredNotifications::ReadPending(const engine::Prefs& store) {
  if (!store.HasKey(kPendingKey)) return {};
  std::vector<LocalNotification> pending;
  try {
    const nlohmann::json list = nlohmann::json::parse(store.GetString(kPendingKey));
    for (const nlohmann::json& entry : list) pending.push_back(FromJson(entry));
  } catch (const nlohmann::json::exception& error) {
    // A schedule we cannot read is dropped: the next start schedules the reminders afresh.
    engine::log::Warn("notifications", "the stored schedule cannot be read ({}); it is dropped",
                      error.what());
    // One bad entry discards the whole list, including the entries already read before it.
    return {};
  }
  // Stable, so notifications with equal fire times keep their stored order across a restart.
  std::stable_sort(
      pending.begin(), pending.end(),
      [](const LocalNotification& a, const LocalNotification& b) { return a.fireTime < b.fireTime; });
  return pending;
}

void StoredNotifications::StorePending() {
  nlohmann::json list = nlohmann::json::array();
  for (const LocalNotification& notification : pending_) list.push_back(ToJson(notification));
  store_.SetString(kPendingKey, list.dump());
}

void StoredNotifications::CancelAllNotifications() {
  pending_.clear();
  // Writes an empty list over the stored one; otherwise the cancelled reminders would return at
  // the next start.
  StorePending();
}

void StoredNotifications::RegisterNotificationChannel(const NotificationChannel& channel) {
  // Registering a known id replaces its entry, and the full list of channels is then written
  // again.
  channels_[channel.id] = channel;
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [id, kept] : channels_)
    list.push_back({{"id", id},
                    {"name", kept.name},
                    {"description", kept.description},
                    {"importance", kept.importance}});
  store_.SetString(kChannelsKey, list.dump());
}

int StoredNotifications::SendNotification(LocalNotification notification, const std::string& channelId) {
  if (!channels_.contains(channelId))
    engine::log::Warn("notifications", "channel {} is not registered; register it before sending", channelId);
  notification.channelId = channelId;
  // Finds the first later entry, so equal times stay in sending order: with 10, 20, 20, 30
  // pending, a new 20 goes in just before the 30.
  const auto later = std::upper_bound(
      pending_.begin(), pending_.end(), notification,
      [](const LocalNotification& a, const LocalNotification& b) { return a.fireTime < b.fireTime; });
  pending_.insert(later, std::move(notification));
  StorePending();
  return nextId_++;
}

void StoredNotifications::OnNotificationReceived(std::function<void(const LocalNotification&)> listener) {
  listeners_.push_back(std::move(listener));
}

void StoredNotifications::DeliverDue(Clock::time_point now) {
  // The front is the earliest, so if it is not due nothing is, and the store is left unwritten.
  if (pending_.empty() || pending_.front().fireTime > now) return;
  std::vector<LocalNotification> due;
  while (!pending_.empty() && pending_.front().fireTime <= now) {
    due.push_back(std::move(pending_.front()));
    pending_.erase(pending_.begin());
  }
  StorePending();  // before anyone hears of them: a crash in a listener must not deliver them twice
  // Walks a separate list, so a listener may schedule or cancel notifications without disturbing
  // this loop.
  for (const LocalNotification& notification : due) {
    if (desktop_) desktop_->Show(notification.title, notification.text);
    for (const auto& listener : listeners_) listener(notification);
  }
}

}  // namespace sdk
