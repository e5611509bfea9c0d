#pragma once

#include <string_view>

namespace dm {

/// The keys under which player progress lives in the persisted store; each constant is named like its text.
struct GameplayVariables {
  static constexpr std::string_view bestLevel = "bestLevel";
  static constexpr std::string_view coin = "coin";
  static constexpr std::string_view sound = "sound";
  static constexpr std::string_view music = "music";
  static constexpr std::string_view vibrate = "vibrate";
  /// Accessibility settings, kept beside the sound switches.
  static constexpr std::string_view colorBlindAid = "colorBlindAid";
  static constexpr std::string_view tapToPour = "tapToPour";
  static constexpr std::string_view reducedMotion = "reducedMotion";
  static constexpr std::string_view rate = "rate";
  static constexpr std::string_view hasAds = "hasAds";
  static constexpr std::string_view canShowStarterPack = "canShowStarterPack";
  static constexpr std::string_view canShowRewardDecor = "canShowRewardDecor";
  static constexpr std::string_view skinUsing = "skinUsing";
  static constexpr std::string_view toiletUsing = "toiletUsing";
  static constexpr std::string_view dailyLogin = "dailyLogin";
  static constexpr std::string_view totalSpend = "totalSpend";
  static constexpr std::string_view totalEarn = "totalEarn";
  static constexpr std::string_view skinReward = "skinReward";
  static constexpr std::string_view winLevel = "winLevel";
  static constexpr std::string_view amountShowSticker = "amountShowSticker";
  static constexpr std::string_view retendDay = "retendDay";
  static constexpr std::string_view dayPlayed = "dayPlayed";
  static constexpr std::string_view skinOwned = "skinOwned";
  /// A damaged "skinOwned" text, kept so the purchases in it are not lost when the list is written again.
  static constexpr std::string_view skinOwnedDamaged = "skinOwnedDamaged";
  static constexpr std::string_view IsFirstPlay = "IsFirstPlay";
  static constexpr std::string_view lastTimeOpen = "lastTimeOpen";
};

}  // namespace dm
