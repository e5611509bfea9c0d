#pragma once

namespace dm {

/// One entry of a shop catalogue; its index in the list is the item's id.
struct InfoItem {
  int price = 0;  ///< coins needed to buy it
};

}  // namespace dm
