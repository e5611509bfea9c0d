#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "monetisation/ad_settings.h"
#include "sdk/ads/local_ad_network_settings.h"

namespace dm::app {

/// The cross-promotion button, off unless both addresses are set.
struct CrossPromotionSettings {
  std::string clickUrl;
  std::string imageUrl;
  float width = 200.0f;  ///< screen pixels
  float height = 100.0f;
  int corner = 3;  ///< 0 top left, 1 bottom left, 2 top right, 3 bottom right
};

/// What assets/config/services.json says; defaults stand in for anything missing.
struct ServiceSettings {
  std::string applicationIdentifier = "games.drinkmix.app";
  std::string remoteConfigAddress;    ///< empty: remote values fall back to stored copies and defaults
  int reviewRequestErrorCode = 0;     ///< what the local review service answers; 0 grants the dialog
  double reviewLatencySeconds = 0.5;  ///< how long a review request takes
  CrossPromotionSettings crossPromotion;
  sdk::LocalAdNetworkSettings adNetwork;  ///< "ads": how the local test network serves each format
  MediationAdSettings mediationAds;       ///< "ads"."mediation": key and units
  DirectAdSettings directAds;             ///< "ads"."direct": units
  AttributionSettings attribution;        ///< "attribution": key, app id, host
};

/// Reads settings from the text of the file; malformed text logs one line naming `source` and gives the
/// defaults. Never throws.
ServiceSettings ParseServiceSettings(std::string_view text, std::string_view source);

/// Reads the settings file; a missing or malformed file logs one line and gives the defaults.
ServiceSettings LoadServiceSettings(const std::filesystem::path& file);

}  // namespace dm::app
