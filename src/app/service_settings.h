#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace dm::app {

/// What assets/config/services.json says; defaults stand in for anything missing.
struct ServiceSettings {
  std::string applicationIdentifier = "games.drinkmix.app";
  std::string remoteConfigAddress;    ///< empty: remote values fall back to stored copies and defaults
  int reviewRequestErrorCode = 0;     ///< what the local review service answers; 0 grants the dialog
  double reviewLatencySeconds = 0.5;  ///< how long a review request takes
};

/// Reads settings from the text of the file; malformed text logs one line naming `source` and gives the
/// defaults. Never throws.
ServiceSettings ParseServiceSettings(std::string_view text, std::string_view source);

/// Reads the settings file; a missing or malformed file logs one line and gives the defaults.
ServiceSettings LoadServiceSettings(const std::filesystem::path& file);

}  // namespace dm::app
