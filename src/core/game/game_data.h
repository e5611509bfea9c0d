#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "core/game/catalogs.h"
#include "core/game/level_types.h"

namespace engine {
class Resources;
}

namespace dm {

/// Resource prefix of the level templates; the template number follows as decimal text.
inline constexpr std::string_view kLevelTemplatePrefix = "Levels/";
/// Highest template number the level provider accepts.
inline constexpr int kMaxLevelTemplateNumber = 999;

/// Parses {"infoLevel":{"infoColors":[...],"infoToppings":[...]}}; none, with one log line naming `source`,
/// for text that is not such a recipe. Never throws.
[[nodiscard]] std::optional<InfoLevel> ParseInfoLevel(std::string_view json, std::string_view source);

/// Parses {"dataLevels":[{"eTypeLevel":1,"coinBase":10},...]}; none, with one log line, when it is not one.
[[nodiscard]] std::optional<CatalogLevel> ParseCatalogLevel(std::string_view json, std::string_view source);

/// Parses {"infoItems":[{"price":0},...]}; none, with one log line, when it is not one.
[[nodiscard]] std::optional<CatalogShopSkin> ParseCatalogShopSkin(std::string_view json,
                                                                  std::string_view source);

/// Serves "Levels/<n>" (n plain decimal 1..999) from `<levelsDir>/<n>.json` as a template whose root carries
/// a LevelController with the recipe; any other name, a missing file (quietly) or a bad one (one log line)
/// gives null.
void RegisterLevelTemplates(engine::Resources& resources, std::filesystem::path levelsDir);

/// The two catalogues the game manager owns.
struct GameCatalogs {
  CatalogLevel dataLevel;
  CatalogShopSkin dataSkin;
};

/// Reads levels.json and skins.json from `catalogDir`; a missing or bad file leaves that catalogue empty and
/// logs one line.
[[nodiscard]] GameCatalogs LoadGameCatalogs(const std::filesystem::path& catalogDir);

}  // namespace dm
