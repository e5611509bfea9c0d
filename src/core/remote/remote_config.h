#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/remote/level_config.h"
#include "core/services/singleton.h"
#include "sdk/remote_config/remote_values.h"

namespace engine {
class Prefs;
}

namespace dm {

/// The four remote values (level order, ad level, ad interval, app-open flag), each kept in the persisted
/// store so the last fetched ones apply from the next start; survives scene changes.
class RemoteConfig final : public Singleton<RemoteConfig> {
 public:
  /// Level order used while the store has none; must list at least every playable level.
  std::string levelDatas = DefaultLevelOrderText();
  /// The parsed level order; empty until LoadLevelData has run.
  std::optional<LevelConfig> levelConfig;

  /// The remote keys the game reads; an answer's other members are of no use to it.
  [[nodiscard]] static std::vector<std::string> RemoteKeys();

  /// The remote service to fetch from; the app wires it before the first fetch. Null: no fetch.
  void SetService(sdk::RemoteValues* service) noexcept { service_ = service; }

  /// Asks the service for fresh values; FetchComplete follows on the main thread. Callable from any thread.
  void FetchDataAsync();
  /// The fetch continuation: logs the outcome and, on success, activates and stores the values.
  void FetchComplete(sdk::FetchOutcome outcome);
  /// Copies the four values of the active answer into the store; a value the answer lacks, of the wrong
  /// type or out of range keeps its stored copy.
  void GetData();
  /// Parses LevelDatas into levelConfig; a text that does not parse falls back to the scene default.
  void LoadLevelData();

  [[nodiscard]] std::string LevelDatas() const;  ///< stored level order, else the levelDatas field
  void SetLevelDatas(std::string_view value);
  [[nodiscard]] int LevelShowAds() const;  ///< first level that may show interstitials; 3 when unset
  void SetLevelShowAds(int value);
  [[nodiscard]] float TimeShowAds() const;  ///< seconds between interstitials; 15 when unset
  void SetTimeShowAds(float value);
  /// Stores the app-open-ad flag as 1 or 0; nothing reads it back.
  void SetShowAOAFirst(bool value);

 private:
  [[nodiscard]] engine::Prefs& Store() const;
  [[nodiscard]] std::optional<nlohmann::json> Remote(std::string_view key) const;

  sdk::RemoteValues* service_ = nullptr;
};

}  // namespace dm
