#pragma once

#include <time.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/progress/user_config.h"
#include "engine/prefs/prefs.h"
#include "support/temp_folder.h"

namespace dm::test {

/// Keeps every user property that progress reports.
struct RecordingReporter final : UserPropertyReporter {
  void SetPropertyLevel(const std::string& value) override { levels.push_back(value); }
  void SetPropertyDayPlayed(const std::string& value) override { daysPlayed.push_back(value); }
  std::vector<std::string> levels;
  std::vector<std::string> daysPlayed;
};

/// A clock reading at the given local date and hour.
inline std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int hour) {
  tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(mktime(&local));
}

/// A game on a real store file, with a clock and a skin catalogue the test controls.
class Game {
 public:
  /// Opens the store; progress is not initialised yet, so a test can prepare the store first.
  explicit Game(std::vector<InfoItem> skins = {}) : skins_(std::move(skins)) { Reopen(); }

  /// What a restart of the process sees: new store and progress objects on the same file, initialised.
  void Restart() {
    Reopen();
    config_->Init();
  }

  UserConfig& Config() { return *config_; }
  engine::Prefs& Store() { return *prefs_; }

  RecordingReporter reporter;
  std::chrono::system_clock::time_point now = LocalTime(2024, 3, 4, 15);

 private:
  TempFolder folder_;
  std::vector<InfoItem> skins_;
  std::unique_ptr<engine::Prefs> prefs_;
  std::unique_ptr<UserConfig> config_;

  void Reopen() {
    config_.reset();
    prefs_.reset();
    prefs_ = std::make_unique<engine::Prefs>(folder_ / "progress.db");
    config_ = std::make_unique<UserConfig>(
        *prefs_, UserConfigLinks{&reporter, [this] { return std::span<const InfoItem>(skins_); },
                                 [this] { return now; }});
  }
};

}  // namespace dm::test
