// The level order: stored text, the shipped file or the remote "levels" value.
#include "core/game/game_manager.h"
#include "core/remote/level_config.h"
#include "engine/core/log.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::log::SetEnabled(false);
  const std::optional<dm::LevelConfig> config = dm::ParseLevelConfig(dm::fuzz::AsText(data, size));
  if (!config) return 0;
  // Starts one below the first level and ends one past the last, so both out-of-range neighbours
  // are asked for as well. No prefab is an accepted answer; one that is returned must map to a
  // template number within 1 to MAX_LEVEL.
  for (int level = 0; level <= dm::GameManager::MAX_LEVEL + 1; ++level) {
    if (const std::optional<int> prefab = config->PrefabForLevel(level)) {
      const int number = dm::GameManager::TemplateNumber(*prefab);
      dm::fuzz::Require(number >= 1 && number <= dm::GameManager::MAX_LEVEL);
    }
  }
  return 0;
}
