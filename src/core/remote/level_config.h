#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dm {

/// One entry of the level order: the template number for a level.
struct LevelData {
  LevelData(int levelNumber, int prefabNumber) : level(levelNumber), prefab(prefabNumber) {}
  int level = 0;   ///< written by the server but never read: the position in the list decides the level
  int prefab = 0;  ///< template number, mapped onto the level templates by the game manager
};

/// The level order: levels[n - 1] belongs to level n.
struct LevelConfig {
  std::vector<LevelData> levels;

  /// The template number of a 1-based level, or none when the list does not reach that far.
  [[nodiscard]] std::optional<int> PrefabForLevel(int level) const;
};

/// Parses {"levels":[{"level":1,"prefab":1},...]}; none, with one log line, for text that is not one.
[[nodiscard]] std::optional<LevelConfig> ParseLevelConfig(std::string_view text);

/// True when the order has an entry for every playable level.
[[nodiscard]] bool IsFullLevelOrder(const LevelConfig& config) noexcept;

/// The built-in level order: the 35 templates in their own order.
[[nodiscard]] std::string DefaultLevelOrderText();

/// The shipped level order from a data file; the built-in one (with one log line) when the file is
/// missing, is not a level order or lists fewer than 35 levels.
[[nodiscard]] std::string LoadDefaultLevelOrder(const std::filesystem::path& file);

}  // namespace dm
