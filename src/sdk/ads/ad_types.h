#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sdk {

/// The ad formats the networks serve.
enum class AdFormat : std::uint8_t { Interstitial, Rewarded, AppOpen, Banner, Mrec, Native };
inline constexpr int kAdFormatCount = 6;

/// Lower-case name of a format ("interstitial"), as settings and revenue records spell it.
[[nodiscard]] std::string_view AdFormatName(AdFormat format) noexcept;

/// What a network tells about a shown or paid ad.
struct AdInfo {
  std::string adUnitId;
  std::string adFormat;     ///< e.g. "INTER", "REWARDED", "BANNER", "MREC"
  std::string networkName;  ///< the network that served it
  double revenue = 0.0;     ///< in currency units
};

/// A failed load or show.
struct AdError {
  int code = 0;
  std::string message;
};

/// The application going to the background or coming back.
enum class AppState : std::uint8_t { Background, Foreground };

}  // namespace sdk
