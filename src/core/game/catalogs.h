#pragma once

#include <vector>

#include "core/catalog/info_item.h"
#include "core/game/level_types.h"

namespace dm {

/// The theme of one level number.
struct DataLevel {
  dm::eTypeLevel eTypeLevel = dm::eTypeLevel::None;
  int coinBase = 10;  ///< kept with the data; nothing reads it
};

/// Level themes by level number: dataLevels[level - 1].
struct CatalogLevel {
  std::vector<DataLevel> dataLevels;
};

/// Cup skin prices by skin id: infoItems[id].
struct CatalogShopSkin {
  std::vector<InfoItem> infoItems;
};

}  // namespace dm
