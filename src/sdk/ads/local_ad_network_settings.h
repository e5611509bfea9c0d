#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "sdk/ads/ad_types.h"

namespace sdk {

/// How the local test network serves one format.
struct LocalAdFormatSettings {
  double fillRate = 1.0;          ///< share of loads that fill, 0..1
  double loadSeconds = 0.5;       ///< time from a load request to its answer
  int errorCode = 204;            ///< code of a load that does not fill
  double revenue = 0.0015;        ///< paid per impression, currency units
  double countdownSeconds = 3.0;  ///< full-screen ads: time before the ad counts as watched
};

/// A debug switch that overrides the settings' chances for every format.
enum class ForcedAdOutcome { None, Fill, NoFill, FailShow, Slow };

/// "fill", "nofill", "fail-show" or "slow"; nullopt for anything else.
[[nodiscard]] std::optional<ForcedAdOutcome> ParseForcedAdOutcome(std::string_view text) noexcept;

/// Settings of the local test ad network.
struct LocalAdNetworkSettings {
  std::array<LocalAdFormatSettings, kAdFormatCount> formats{};
  ForcedAdOutcome forced = ForcedAdOutcome::None;
  std::string networkName = "LocalTestNetwork";
  int displayErrorCode = -23;  ///< code of a show that fails ("fail-show")
  double slowFactor = 20.0;    ///< "slow": loads take this many times longer

  [[nodiscard]] const LocalAdFormatSettings& Of(AdFormat format) const noexcept {
    return formats[static_cast<int>(format)];
  }
  [[nodiscard]] LocalAdFormatSettings& Of(AdFormat format) noexcept {
    return formats[static_cast<int>(format)];
  }
};

/// Reads the "ads" section of the service settings ({"network": ..., "formats": {"interstitial": {...}}}).
/// Unknown or malformed entries keep their defaults and log one line naming `source`.
[[nodiscard]] LocalAdNetworkSettings ParseLocalAdNetworkSettings(const nlohmann::json& section,
                                                                 std::string_view source);

}  // namespace sdk
