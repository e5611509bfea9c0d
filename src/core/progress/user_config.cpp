/*
 * Keeps the player's progress, settings and owned skins in memory and passes changes on to the
 * persisted store. Init fills the fields from the store; after that the setters update field and
 * store together, and the questions about skins and the daily bonus are answered mostly from the
 * fields. Owned skins travel as one encoded integer list, and the last bonus claim as a date text.
 * The links supply a reporter, a skin catalogue and a clock, and the code copes with each of them
 * being absent.
 */
#include "core/progress/user_config.h"
#include "engine/core/log.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "core/progress/gameplay_variables.h"
#include "core/progress/int_array_text.h"
#include "core/progress/local_date_text.h"
#include "engine/prefs/prefs.h"

namespace dm {

using Keys = GameplayVariables;

// Reads nothing from the store; until Init runs, the fields hold their defaults.
UserConfig::UserConfig(engine::Prefs& store, UserConfigLinks links)
    : store_(store), links_(std::move(links)) {}

void UserConfig::Init() {
  if (store_.GetInt(Keys::IsFirstPlay, 0) == 0) {
    store_.SetInt(Keys::IsFirstPlay, 1);
    UnlockSkin(0);
  }

  // The fields start at their defaults, so each doubles as the fallback for an absent key.
  bestLevel_ = store_.GetInt(Keys::bestLevel, bestLevel_);
  coin_ = store_.GetInt(Keys::coin, coin_);
  sound_ = LoadBool(Keys::sound, sound_);
  music_ = LoadBool(Keys::music, music_);
  vibrate_ = LoadBool(Keys::vibrate, vibrate_);
  colorBlindAid_ = LoadBool(Keys::colorBlindAid, colorBlindAid_);
  tapToPour_ = LoadBool(Keys::tapToPour, tapToPour_);
  reducedMotion_ = LoadBool(Keys::reducedMotion, reducedMotion_);
  rate_ = LoadBool(Keys::rate, rate_);
  hasAds_ = LoadBool(Keys::hasAds, hasAds_);
  canShowStarterPack_ = LoadBool(Keys::canShowStarterPack, canShowStarterPack_);
  canShowRewardDecor_ = LoadBool(Keys::canShowRewardDecor, canShowRewardDecor_);
  skinUsing_ = store_.GetInt(Keys::skinUsing, skinUsing_);
  toiletUsing_ = store_.GetInt(Keys::toiletUsing, toiletUsing_);
  dailyLogin_ = store_.GetInt(Keys::dailyLogin, dailyLogin_);
  totalSpend_ = store_.GetInt(Keys::totalSpend, totalSpend_);
  totalEarn_ = store_.GetInt(Keys::totalEarn, totalEarn_);
  skinReward_ = store_.GetInt(Keys::skinReward, skinReward_);
  winLevel_ = store_.GetInt(Keys::winLevel, winLevel_);
  amountShowSticker_ = store_.GetInt(Keys::amountShowSticker, amountShowSticker_);

  // Needs bestLevel_ loaded first: a session resumes at the best level, because the current level
  // has no key of its own.
  curLevel_ = bestLevel_;
  LoadSkinOwned();
}

// Choosing a lower level leaves the best one alone: with a best of 5, going to 3 changes only the
// current level, while going to 6 also raises and stores the best.
void UserConfig::SetCurLevel(int value) {
  curLevel_ = value;
  if (bestLevel_ < value) SetBestLevel(value);
}

void UserConfig::SetBestLevel(int value) {
  bestLevel_ = value;
  // The reported number is one below the best level, so a best level of 6 is reported as 5.
  if (links_.reporter != nullptr) links_.reporter->SetPropertyLevel(std::to_string(value - 1));
  store_.SetInt(Keys::bestLevel, value);
}

// Like the plain setters below, hands its key and field to a shared helper so that memory and
// store cannot drift apart. The value is taken as given, with no range check.
void UserConfig::SetCoin(int value) {
  StoreInt(Keys::coin, coin_, value);
}
void UserConfig::SetSound(bool value) {
  StoreBool(Keys::sound, sound_, value);
}
void UserConfig::SetMusic(bool value) {
  StoreBool(Keys::music, music_, value);
}
void UserConfig::SetVibrate(bool value) {
  StoreBool(Keys::vibrate, vibrate_, value);
}
void UserConfig::SetColorBlindAid(bool value) {
  StoreBool(Keys::colorBlindAid, colorBlindAid_, value);
}
void UserConfig::SetTapToPour(bool value) {
  StoreBool(Keys::tapToPour, tapToPour_, value);
}
void UserConfig::SetReducedMotion(bool value) {
  StoreBool(Keys::reducedMotion, reducedMotion_, value);
}
void UserConfig::SetRate(bool value) {
  StoreBool(Keys::rate, rate_, value);
}
void UserConfig::SetHasAds(bool value) {
  StoreBool(Keys::hasAds, hasAds_, value);
}
void UserConfig::SetCanShowStarterPack(bool value) {
  StoreBool(Keys::canShowStarterPack, canShowStarterPack_, value);
}
void UserConfig::SetCanShowRewardDecor(bool value) {
  StoreBool(Keys::canShowRewardDecor, canShowRewardDecor_, value);
}
void UserConfig::SetSkinUsing(int value) {
  StoreInt(Keys::skinUsing, skinUsing_, value);
}
void UserConfig::SetToiletUsing(int value) {
  StoreInt(Keys::toiletUsing, toiletUsing_, value);
}
void UserConfig::SetDailyLogin(int value) {
  StoreInt(Keys::dailyLogin, dailyLogin_, value);
}
void UserConfig::SetTotalSpend(int value) {
  StoreInt(Keys::totalSpend, totalSpend_, value);
}
void UserConfig::SetTotalEarn(int value) {
  StoreInt(Keys::totalEarn, totalEarn_, value);
}
void UserConfig::SetSkinReward(int value) {
  StoreInt(Keys::skinReward, skinReward_, value);
}
void UserConfig::SetWinLevel(int value) {
  StoreInt(Keys::winLevel, winLevel_, value);
}
void UserConfig::SetAmountShowSticker(int value) {
  StoreInt(Keys::amountShowSticker, amountShowSticker_, value);
}

// This value and DayPlayed have no field: each call goes to the store, so they are right even
// before Init, and an absent key reads as 0.
int UserConfig::RetendDay() const {
  return store_.GetInt(Keys::retendDay, 0);
}
void UserConfig::SetRetendDay(int value) {
  store_.SetInt(Keys::retendDay, value);
}
int UserConfig::DayPlayed() const {
  return store_.GetInt(Keys::dayPlayed, 0);
}
void UserConfig::SetDayPlayed(int value) {
  store_.SetInt(Keys::dayPlayed, value);
}

void UserConfig::UnlockSkin(int id) {
  // A skin already owned causes neither a duplicate entry nor a write.
  if (HasSkin(id)) return;
  skinOwned_.push_back(id);
  StoreSkinOwned();
}

void UserConfig::RemoveSkinUnlocked(int id) {
  const auto found = std::find(skinOwned_.begin(), skinOwned_.end(), id);
  if (found != skinOwned_.end()) skinOwned_.erase(found);
  // Runs even when the id was not in the list; the stored text is then rewritten with the same
  // content.
  StoreSkinOwned();
}

bool UserConfig::HasSkin(int id) const {
  return std::find(skinOwned_.begin(), skinOwned_.end(), id) != skinOwned_.end();
}

// Decides whether to offer the next daily bonus, without recording a claim: neither dailyLogin_
// nor the stored date changes here. Each yes also sends the day number to the reporter, so asking
// twice reports twice.
bool UserConfig::CanShowDailyBonus() {
  constexpr int kBonusDays = 7;
  if (dailyLogin_ == 0) {
    if (links_.reporter != nullptr) links_.reporter->SetPropertyDayPlayed("1");
    return true;
  }
  if (dailyLogin_ >= kBonusDays) return false;

  const LocalDateTime now = ToLocalDateTime(Now());
  // Starts at the maximum so that a claim left unmeasured, being unreadable or too far ahead,
  // passes the one-day check at the end.
  std::int64_t daysSinceClaim = std::numeric_limits<std::int64_t>::max();
  if (!store_.HasKey(Keys::lastTimeOpen)) {
    daysSinceClaim = WholeDaysBetween(now, {now.date, {}});
  } else {
    const std::string claimText = store_.GetString(Keys::lastTimeOpen);
    engine::log::Debug("progress", "last daily claim {}", claimText);
    const std::optional<LocalDateTime> claim = ParseLocalDateTime(claimText);
    // At 10:00 on the 5th, a claim dated midnight of the 6th is 14 hours ahead, counts as 0 days
    // and goes on to the normal check; one dated the 7th is 38 hours ahead, counts as 1 and is
    // overridden here.
    if (claim && WholeDaysBetween(now, *claim) >= 1) {
      // A clock once set ahead (or a year 9999) must not lock the bonus until then; the claim rewrites it.
      engine::log::Warn(
          "progress", "last daily claim date \"{}\" is more than a day ahead; offering the bonus", claimText);
    } else if (claim) {
      // Measures up to today's midnight, not to the present time. StoreLastDailyClaim writes
      // midnights, so a claim made on the 5th gives 0 for the rest of that day and 1 from the
      // first second of the 6th.
      daysSinceClaim = WholeDaysBetween(*claim, {now.date, {}});
    } else {
      // A text from another locale or a damaged store must never lock the player out; the next claim
      // writes a date we can read.
      engine::log::Warn("progress", "cannot read the last daily claim date \"{}\"; offering the bonus",
                        claimText);
    }
  }
  if (daysSinceClaim < 1) return false;
  // Reports the day being offered, one past those counted so far: with dailyLogin_ at 3 it sends
  // 4.
  if (links_.reporter != nullptr) links_.reporter->SetPropertyDayPlayed(std::to_string(dailyLogin_ + 1));
  return true;
}

bool UserConfig::CanShowTrySkin() const {
  // Skin ids are positions in the catalogue, so counting up to its size visits each skin; an empty
  // catalogue gives false.
  const int skinCount = static_cast<int>(SkinCatalog().size());
  for (int id = 0; id < skinCount; ++id) {
    if (!HasSkin(id)) return true;
  }
  return false;
}

// True as soon as one unowned skin costs no more than the coins held; it does not ask whether the
// coins cover all of them.
bool UserConfig::CanBuyAllSkin() const {
  const std::span<const InfoItem> catalog = SkinCatalog();
  for (std::size_t id = 0; id < catalog.size(); ++id) {
    if (!HasSkin(static_cast<int>(id)) && catalog[id].price <= coin_) return true;
  }
  return false;
}

bool UserConfig::CanBuySkin(int id) const {
  // Ownership is tested first, so an owned id missing from the catalogue is refused without the
  // warning.
  if (HasSkin(id)) return false;
  const std::span<const InfoItem> catalog = SkinCatalog();
  // The negative test has to come before the cast, which would turn -1 into a huge index.
  if (id < 0 || static_cast<std::size_t>(id) >= catalog.size()) {
    engine::log::Warn("progress", "skin {} is not in the catalogue of {} skins; it cannot be bought", id,
                      catalog.size());
    return false;
  }
  return coin_ >= catalog[static_cast<std::size_t>(id)].price;
}

std::chrono::year_month_day UserConfig::Today() const {
  return ToLocalDateTime(Now()).date;
}

void UserConfig::StoreLastDailyClaim(std::chrono::year_month_day today) {
  // The text is in the year-first form that ParseLocalDateTime tries first, so CanShowDailyBonus
  // can read it back in any locale.
  store_.SetString(Keys::lastTimeOpen, FormatMidnightText(today));
}

void UserConfig::StoreInt(std::string_view key, int& field, int value) {
  field = value;
  store_.SetInt(key, value);
}

void UserConfig::StoreBool(std::string_view key, bool& field, bool value) {
  field = value;
  store_.SetInt(key, value ? 1 : 0);
}

bool UserConfig::LoadBool(std::string_view key, bool fallback) const {
  // Only a stored 1 counts as true; any other number reads as false.
  return store_.GetInt(key, fallback ? 1 : 0) == 1;
}

void UserConfig::StoreSkinOwned() {
  store_.SetString(Keys::skinOwned, EncodeIntArray(skinOwned_));
}

void UserConfig::LoadSkinOwned() {
  // An absent key leaves the list as it stands and is not treated as damage.
  if (!store_.HasKey(Keys::skinOwned)) return;
  const std::string text = store_.GetString(Keys::skinOwned);
  const DecodedIntArray stored = DecodeIntArray(text);
  if (stored.error != IntArrayTextError::kNone) {
    engine::log::Error("progress", "{}", IntArrayErrorMessage(Keys::skinOwned, stored.error));
    // The next unlock rewrites the list; the damaged text is kept aside first (the earliest one wins), and
    // the free skin stays owned so the cup always has a skin to wear.
    if (!store_.HasKey(Keys::skinOwnedDamaged)) {
      store_.SetString(Keys::skinOwnedDamaged, text);
      engine::log::Warn("progress", "kept the damaged owned-skin text under {}", Keys::skinOwnedDamaged);
    }
    if (!HasSkin(0)) skinOwned_.push_back(0);
    return;
  }
  skinOwned_.insert(skinOwned_.end(), stored.values.begin(), stored.values.end());
}

std::span<const InfoItem> UserConfig::SkinCatalog() const {
  // Without a catalogue link the list is empty, so no skin can be tried or bought.
  return links_.skinCatalog ? links_.skinCatalog() : std::span<const InfoItem>{};
}

std::chrono::system_clock::time_point UserConfig::Now() const {
  // A supplied clock replaces the system one for both Today and the daily bonus, which keeps the
  // two on the same date.
  return links_.now ? links_.now() : std::chrono::system_clock::now();
}

}  // namespace dm
