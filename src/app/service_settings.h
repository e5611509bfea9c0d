#pragma once

#include <filesystem>
#include <string>

namespace dm::app {

/// What assets/config/services.json says; defaults stand in for anything missing.
struct ServiceSettings {
  std::string applicationIdentifier = "games.drinkmix.app";
  std::string remoteConfigAddress;  ///< empty: remote values fall back to stored copies and defaults
};

/// Reads the settings file; a missing or malformed file logs one line and gives the defaults.
ServiceSettings LoadServiceSettings(const std::filesystem::path& file);

}  // namespace dm::app
