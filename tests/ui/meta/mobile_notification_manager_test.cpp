/*
 * Runs the reminder manager through simulated starts of the game and checks what it schedules,
 * what reaches the desktop and what stays in the save. Start builds a fresh world over one
 * progress.db and puts the manager on a clock that reads the fixture's now, so a test moves time
 * by assigning now and running frames. Schedule turns the pending list into readable rows, while a
 * second Prefs opened on the same file shows what was really written.
 */
#include "ui/meta/mobile_notification_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/prefs.h"
#include "sdk/notifications/stored_notifications.h"
#include "support/temp_folder.h"
#include "support/world_fixture.h"

namespace {

using Clock = std::chrono::system_clock;
using dm::MobileNotificationManager;
using sdk::StoredNotifications;

// Builds a moment in the machine's own time zone, the zone WeekdayAndTime prints in, so the
// expected rows hold wherever the tests run. Years count from 1900 and months from 0 in std::tm: 2
// March 2026 becomes year 126, month 2, day 2.
Clock::time_point LocalTime(int year, int month, int day, int hour) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  // A negative value makes mktime work out whether daylight saving applies on that date.
  local.tm_isdst = -1;
  return Clock::from_time_t(std::mktime(&local));
}

// "Tue 10:00", the way a player reads a fire time.
std::string WeekdayAndTime(Clock::time_point moment) {
  const std::time_t seconds = Clock::to_time_t(moment);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%a %H:%M", &local);
  return text;
}

// Records what reaches the desktop.
class RecordingDesktop final : public sdk::DesktopNotifier {
 public:
  // Keeps a reference to the fixture's list, so the entries are still there after Start has
  // replaced the world that held this notifier.
  explicit RecordingDesktop(std::vector<std::string>& shown) : shown_(shown) {}
  void Show(const std::string& title, const std::string& text) override {
    shown_.push_back(title + " | " + text);
  }

 private:
  std::vector<std::string>& shown_;
};

// One start of the game after another, each in a fresh world over the same save.
class RemindersTest : public testing_support::WorldTest {
 protected:
  sdk::LocalNotifications& Start(Clock::time_point moment) {
    // The old world goes before the new one is made, so two worlds don't have the save open
    // together.
    world.reset();
    world = std::make_unique<engine::World>();
    world->SetPrefs(std::make_unique<engine::Prefs>(folder / "progress.db"));
    // The service takes a reference to the world's prefs, which is why SetPrefs has to come first.
    auto& service = world->services().Add(std::unique_ptr<sdk::LocalNotifications>(
        std::make_unique<StoredNotifications>(*world->prefs(), std::make_unique<RecordingDesktop>(desktop))));
    engine::GameObject& holder = world->CreateObject("Reminders");
    // The holder stays inactive until the manager has its test clock, so nothing run by the
    // activation reads the real time.
    holder.SetActive(false);
    manager = &holder.AddComponent<MobileNotificationManager>();
    now = moment;
    // Reads the member on each call instead of copying moment, so a later assignment to now
    // reaches the running manager.
    manager->now = [this] { return now; };
    holder.SetActive(true);
    RunFrames(1);
    // The service lives in this world: the reference must not be used after the next Start.
    return service;
  }
  // Keeps the order of Pending, so comparing the rows also checks the order of the reminders.
  [[nodiscard]] std::vector<std::string> Schedule(const sdk::LocalNotifications& service) const {
    std::vector<std::string> rows;
    for (const sdk::LocalNotification& reminder : service.Pending())
      rows.push_back(WeekdayAndTime(reminder.fireTime) + " " + reminder.title);
    return rows;
  }

  dm::test::TempFolder folder;
  Clock::time_point now;
  MobileNotificationManager* manager = nullptr;
  std::vector<std::string> desktop;
};

TEST_F(RemindersTest, EveryStartReplacesTheFourRemindersCountingFromIt) {
  // 2 March 2026 is a Monday.
  const sdk::LocalNotifications& monday = Start(LocalTime(2026, 3, 2, 10));
  // The reminders fall one, two, three and five days after the start, at the hour of the start.
  const std::vector<std::string> fromMonday = {"Tue 10:00 New day <3", "Wed 10:00 Are you bored? :((((",
                                               "Thu 10:00 Wanna look even cooler? 😎;P",
                                               "Sat 10:00 Have you heard of the skin? :D"};
  EXPECT_EQ(Schedule(monday), fromMonday);
  EXPECT_EQ(monday.Pending().front().channelId, "message_channel_id");
  EXPECT_EQ(monday.Pending().front().largeIcon, "icon_0");

  // Opened while the game still runs, so the count comes from the save and not from the service's
  // memory.
  const engine::Prefs kept(folder / "progress.db");
  EXPECT_EQ(StoredNotifications::ReadPending(kept).size(), 4u) << "the schedule is in the save";

  // At Tuesday 09:00 none of Monday's reminders is due yet, so any that survived the restart would
  // appear here as extra rows.
  const sdk::LocalNotifications& tuesday = Start(LocalTime(2026, 3, 3, 9));
  EXPECT_EQ(Schedule(tuesday),
            (std::vector<std::string>{"Wed 09:00 New day <3", "Thu 09:00 Are you bored? :((((",
                                      "Fri 09:00 Wanna look even cooler? 😎;P",
                                      "Sun 09:00 Have you heard of the skin? :D"}))
      << "replaced, never added to";
}

TEST_F(RemindersTest, AReminderThatFallsDueWhileTheGameRunsIsShownOnceAndDropped) {
  sdk::LocalNotifications& service = Start(LocalTime(2026, 3, 2, 10));
  std::vector<std::string> heard;
  service.OnNotificationReceived(
      [&heard](const sdk::LocalNotification& received) { heard.push_back(received.title); });
  now = LocalTime(2026, 3, 3, 9);
  RunFrames(3);
  EXPECT_TRUE(desktop.empty()) << "not due before Tuesday 10:00";
  now = LocalTime(2026, 3, 3, 10);
  // Several frames run after the due time, so a reminder shown again on a later frame would add a
  // second entry.
  RunFrames(3);
  EXPECT_EQ(desktop, (std::vector<std::string>{"New day <3 | Hey! Don't miss your login reward today!"}));
  EXPECT_EQ(heard, (std::vector<std::string>{"New day <3"}));
  EXPECT_EQ(service.Pending().size(), 3u);
  const engine::Prefs kept(folder / "progress.db");
  EXPECT_EQ(StoredNotifications::ReadPending(kept).size(), 3u)
      << "a shown reminder is gone from the save too";
}

TEST_F(RemindersTest, ADamagedScheduleIsDroppedAndTheStartSchedulesAfresh) {
  {
    // The inner scope closes this Prefs before Start opens the same file.
    engine::Prefs damaged(folder / "progress.db");
    // The array is never closed and the title is a number, so this can't be read as a list of
    // reminders.
    damaged.SetString(StoredNotifications::kPendingKey, "[{\"title\": 3}");
  }
  EXPECT_EQ(Schedule(Start(LocalTime(2026, 3, 2, 10))).size(), 4u);
}

}  // namespace
