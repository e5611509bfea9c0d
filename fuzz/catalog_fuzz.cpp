// The two catalogues (assets/catalog/levels.json and skins.json); each input is tried as both.
#include "core/game/game_data.h"
#include "engine/core/log.h"
#include "fuzz/fuzz_input.h"

// A parser returning nullopt has rejected the text, which is a valid outcome; only accepted
// catalogues are checked. An accepted level catalogue must hold at least one level, while an
// accepted skin catalogue may be empty.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::log::SetEnabled(false);
  const std::string_view text = dm::fuzz::AsText(data, size);
  if (const std::optional<dm::CatalogLevel> levels = dm::ParseCatalogLevel(text, "fuzz")) {
    dm::fuzz::Require(!levels->dataLevels.empty());
    for (const dm::DataLevel& level : levels->dataLevels) {
      // Compared as an integer so that a number outside the enum's range is caught too.
      const int theme = static_cast<int>(level.eTypeLevel);
      dm::fuzz::Require(theme >= 0 && theme <= 3 && level.coinBase >= 0);
    }
  }
  if (const std::optional<dm::CatalogShopSkin> skins = dm::ParseCatalogShopSkin(text, "fuzz")) {
    for (const dm::InfoItem& item : skins->infoItems) dm::fuzz::Require(item.price >= 0);
  }
  return 0;
}
