#pragma once

#include <chrono>
#include <functional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/catalog/info_item.h"
#include "core/progress/user_property_reporter.h"

namespace engine {
class Prefs;
}

namespace dm {

/// What progress needs from the rest of the game; every link may be left empty.
struct UserConfigLinks {
  UserPropertyReporter* reporter = nullptr;                    ///< null: analytics properties are skipped
  std::function<std::span<const InfoItem>()> skinCatalog;      ///< skin prices by id; empty: no skins
  std::function<std::chrono::system_clock::time_point()> now;  ///< empty: the system clock
};

/// The player's progress and settings, each mirrored into the store as soon as it changes. Main thread only.
class UserConfig {
 public:
  /// Keeps both references; nothing is read until Init.
  UserConfig(engine::Prefs& store, UserConfigLinks links);

  /// The game's progress over the live World's store, reporting through the analytics bridge; made on
  /// first use. Another store (a new test, a new run) gets a fresh object, told apart by the store's
  /// serial, so a new store at a dead one's address never sees the old progress.
  static UserConfig& Instance();

  /// Loads everything from the store, marking a first start and granting skin 0 on it; call once, first.
  void Init();

  /// The level being played (1-based); raising it above the best level raises the best level too.
  [[nodiscard]] int CurLevel() const { return curLevel_; }
  void SetCurLevel(int value);
  /// Highest level reached; setting it also reports value - 1 as the level property.
  [[nodiscard]] int BestLevel() const { return bestLevel_; }
  void SetBestLevel(int value);

  [[nodiscard]] int Coin() const { return coin_; }  ///< coin balance
  void SetCoin(int value);
  [[nodiscard]] bool Sound() const { return sound_; }  ///< sound effects on
  void SetSound(bool value);
  [[nodiscard]] bool Music() const { return music_; }  ///< background music on
  void SetMusic(bool value);
  [[nodiscard]] bool Vibrate() const { return vibrate_; }  ///< vibration switch
  void SetVibrate(bool value);
  [[nodiscard]] bool ColorBlindAid() const { return colorBlindAid_; }  ///< symbols beside the colours
  void SetColorBlindAid(bool value);
  [[nodiscard]] bool TapToPour() const { return tapToPour_; }  ///< a tap starts a pour, a second tap stops it
  void SetTapToPour(bool value);
  [[nodiscard]] bool ReducedMotion() const { return reducedMotion_; }  ///< popups and coins appear in place
  void SetReducedMotion(bool value);
  [[nodiscard]] bool Rate() const { return rate_; }  ///< the player pressed the rating button
  void SetRate(bool value);
  [[nodiscard]] bool HasAds() const { return hasAds_; }  ///< ads are shown while true
  void SetHasAds(bool value);
  [[nodiscard]] bool CanShowStarterPack() const { return canShowStarterPack_; }  ///< kept for the store only
  void SetCanShowStarterPack(bool value);
  [[nodiscard]] bool CanShowRewardDecor() const { return canShowRewardDecor_; }  ///< kept for the store only
  void SetCanShowRewardDecor(bool value);
  [[nodiscard]] int SkinUsing() const { return skinUsing_; }  ///< id of the cup skin in use
  void SetSkinUsing(int value);
  [[nodiscard]] int ToiletUsing() const { return toiletUsing_; }  ///< loaded and stored, not used in play
  void SetToiletUsing(int value);
  [[nodiscard]] int DailyLogin() const { return dailyLogin_; }  ///< daily-bonus days claimed, 0 to 7
  void SetDailyLogin(int value);
  [[nodiscard]] int TotalSpend() const { return totalSpend_; }  ///< running coin total of the coin display
  void SetTotalSpend(int value);
  [[nodiscard]] int TotalEarn() const { return totalEarn_; }  ///< second running coin total
  void SetTotalEarn(int value);
  [[nodiscard]] int SkinReward() const { return skinReward_; }  ///< skin being earned by wins; -1 for none
  void SetSkinReward(int value);
  [[nodiscard]] int WinLevel() const { return winLevel_; }  ///< wins counted towards SkinReward
  void SetWinLevel(int value);
  [[nodiscard]] int AmountShowSticker() const { return amountShowSticker_; }  ///< stickers placed so far
  void SetAmountShowSticker(int value);
  [[nodiscard]] int RetendDay() const;  ///< read from the store on every call, never cached
  void SetRetendDay(int value);
  [[nodiscard]] int DayPlayed() const;  ///< read from the store on every call, never cached
  void SetDayPlayed(int value);

  /// Owned skin ids in the order they were added; an id may appear twice, only membership counts.
  [[nodiscard]] const std::vector<int>& SkinOwned() const { return skinOwned_; }
  /// Adds a skin not yet owned and stores the list; an owned one changes nothing.
  void UnlockSkin(int id);
  /// Removes the first occurrence of the id and stores the list.
  void RemoveSkinUnlocked(int id);
  /// Whether the id is in the owned list.
  [[nodiscard]] bool HasSkin(int id) const;

  /// Whether today's daily bonus may be offered; reports the day about to be offered when it may.
  [[nodiscard]] bool CanShowDailyBonus();
  /// Whether some skin of the catalogue is not owned yet.
  [[nodiscard]] bool CanShowTrySkin() const;
  /// Whether some skin not owned yet costs no more than the coin balance.
  [[nodiscard]] bool CanBuyAllSkin() const;
  /// Whether this skin is not owned and the coin balance covers its price.
  [[nodiscard]] bool CanBuySkin(int id) const;

  /// Today's local date by the configured clock.
  [[nodiscard]] std::chrono::year_month_day Today() const;
  /// Records a daily-bonus claim made on `today` (stored as that day's midnight).
  void StoreLastDailyClaim(std::chrono::year_month_day today);
  /// Replaces the wall clock the daily bonus reads (tests, a shifted clock); empty: the system clock.
  void SetClock(std::function<std::chrono::system_clock::time_point()> now) { links_.now = std::move(now); }

  int amountPlay = 0;  ///< in-level screen showings this run; never stored

 private:
  void StoreInt(std::string_view key, int& field, int value);
  void StoreBool(std::string_view key, bool& field, bool value);
  [[nodiscard]] bool LoadBool(std::string_view key, bool fallback) const;
  void StoreSkinOwned();
  void LoadSkinOwned();
  [[nodiscard]] std::span<const InfoItem> SkinCatalog() const;
  [[nodiscard]] std::chrono::system_clock::time_point Now() const;

  engine::Prefs& store_;
  UserConfigLinks links_;

  int curLevel_ = 1;
  int bestLevel_ = 1;
  int coin_ = 0;
  bool sound_ = true;
  bool music_ = true;
  bool vibrate_ = true;
  bool colorBlindAid_ = false;
  bool tapToPour_ = false;
  bool reducedMotion_ = false;
  bool rate_ = false;
  bool hasAds_ = true;
  bool canShowStarterPack_ = true;
  bool canShowRewardDecor_ = true;
  int skinUsing_ = 0;
  int toiletUsing_ = 0;
  int dailyLogin_ = 0;
  int totalSpend_ = 0;
  int totalEarn_ = 0;
  int skinReward_ = 4;
  int winLevel_ = 0;
  int amountShowSticker_ = 0;
  std::vector<int> skinOwned_;
};

}  // namespace dm
