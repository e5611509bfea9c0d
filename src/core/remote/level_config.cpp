/*
 * Turns the level order, a JSON text, into a list in which position gives the level, and supplies
 * a fallback text. ParseLevelConfig takes or refuses a text as a whole, while IsFullLevelOrder is
 * a separate length test, so a short list can parse and still not be full. LoadDefaultLevelOrder
 * needs both to pass before it returns the file's text, and otherwise builds the order from the
 * template count.
 */
#include "core/remote/level_config.h"

#include <climits>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"

namespace dm {
namespace {

constexpr std::string_view kLogModule = "remote";
constexpr int kLevelTemplateCount = 35;

// Template numbers only matter modulo the template count, so a value too big for an int is reduced to
// one that picks the same template instead of overflowing.
int FitPrefab(const nlohmann::json& prefab) {
  // Unsigned comes first because the library also counts such numbers as integers, and one above
  // the signed 64-bit range would turn negative if read below. 4294967296 is too big for an int
  // and becomes 4294967296 % 35 = 11.
  if (prefab.is_number_unsigned()) {
    const auto value = prefab.get<std::uint64_t>();
    return value <= static_cast<std::uint64_t>(INT_MAX) ? static_cast<int>(value)
                                                        : static_cast<int>(value % kLevelTemplateCount);
  }
  const auto value = prefab.get<std::int64_t>();
  if (value >= INT_MIN && value <= INT_MAX) return static_cast<int>(value);
  return static_cast<int>(value % kLevelTemplateCount);
}

}  // namespace

std::optional<int> LevelConfig::PrefabForLevel(int level) const {
  // The lower bound is tested before the cast, as a negative level would become a huge index. With
  // 35 entries, level 35 reads index 34 and level 36 gives none.
  if (level < 1 || static_cast<std::size_t>(level) > levels.size()) return std::nullopt;
  return levels[static_cast<std::size_t>(level - 1)].prefab;
}

std::optional<LevelConfig> ParseLevelConfig(std::string_view text) {
  const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    engine::log::Warn(kLogModule, "level order is not a JSON object; fix the \"levels\" remote value");
    return std::nullopt;
  }
  const auto list = root.find("levels");
  if (list == root.end() || !list->is_array()) {
    engine::log::Warn(kLogModule, "level order has no \"levels\" array");
    return std::nullopt;
  }
  LevelConfig config;
  config.levels.reserve(list->size());
  for (const nlohmann::json& entry : *list) {
    const auto prefab = entry.is_object() ? entry.find("prefab") : entry.end();
    // One bad entry refuses the whole list: skipping it would move every later entry down to the
    // wrong level. A prefab written as 3.0 is a float and is refused too.
    if (!entry.is_object() || prefab == entry.end() || !prefab->is_number_integer()) {
      engine::log::Warn(kLogModule, "level order entry {} has no integer \"prefab\"",
                        config.levels.size() + 1);
      return std::nullopt;
    }
    const auto level = entry.find("level");
    const int levelNumber = level != entry.end() && level->is_number_integer() ? level->get<int>() : 0;
    config.levels.emplace_back(levelNumber, FitPrefab(*prefab));
  }
  return config;
}

bool IsFullLevelOrder(const LevelConfig& config) noexcept {
  return config.levels.size() >= static_cast<std::size_t>(kLevelTemplateCount);
}

std::string DefaultLevelOrderText() {
  nlohmann::json list = nlohmann::json::array();
  for (int level = 1; level <= kLevelTemplateCount; ++level)
    list.push_back({{"level", level}, {"prefab", level}});
  return nlohmann::json{{"levels", std::move(list)}}.dump();
}

std::string LoadDefaultLevelOrder(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    engine::log::Warn(kLogModule, "no level order file {}; using the built-in order", file.string());
    return DefaultLevelOrderText();
  }
  std::ostringstream text;
  text << in.rdbuf();
  // The parsed list serves as a check here and is then dropped; an empty file gives empty text,
  // which fails to parse and leads to the built-in order.
  const std::optional<LevelConfig> parsed = ParseLevelConfig(text.str());
  if (!parsed || !IsFullLevelOrder(*parsed)) {
    engine::log::Warn(kLogModule, "level order file {} is not a full level order; using the built-in order",
                      file.string());
    return DefaultLevelOrderText();
  }
  return text.str();
}

}  // namespace dm
