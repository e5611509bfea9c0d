#pragma once

#include <string_view>

/// Resource paths of the screen templates the screen manager builds on first use.
namespace dm::screen_paths {

inline constexpr std::string_view pathWinMenu = "UI/WinMenu";
inline constexpr std::string_view pathLoseMenu = "UI/LoseMenu";
inline constexpr std::string_view pathShopSkinMenu = "UI/ShopSkinMenu";
inline constexpr std::string_view pathDailyBonusMenu = "UI/DailyBonusMenu";
inline constexpr std::string_view pathRateMenu = "UI/RateMenu";
inline constexpr std::string_view pathTrySkinMenu = "UI/TrySkinMenu";
inline constexpr std::string_view pathNoticeMenu = "UI/NoticeMenu";
inline constexpr std::string_view pathAdsLoadingMenu = "UI/AdsLoadingMenu";
inline constexpr std::string_view pathSettingMenu = "UI/SettingMenu";
inline constexpr std::string_view pathHintMenu = "UI/HintMenu";
inline constexpr std::string_view pathResultMenu = "UI/ResultMenu";
/// The stand-in for a rewarded ad until an ad service exists.

}  // namespace dm::screen_paths
