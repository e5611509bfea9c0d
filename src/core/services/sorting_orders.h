#pragma once

#include "fluid/fluid_names.h"

namespace dm {

/// Drawing order of the cup and what it holds, back to front.
struct SortingOrders {
  static constexpr int kCupBack = 30;                         ///< the glass behind the drink
  static constexpr int kLiquid = fluid::kLiquidSortingOrder;  ///< the liquid's render quad
  static constexpr int kTopping = 32;                         ///< toppings, in front of the liquid
  static constexpr int kCupBody = 33;                         ///< the glass in front of the drink
  static constexpr int kSticker = 34;                         ///< stickers on the glass
  static constexpr int kLid = 35;                             ///< the lid and its cup head
  static constexpr int kLidEffect = kLid + 1;                 ///< the effect over the lid
  static constexpr int kCoinEffect = 50;                      ///< the wallet's sparkle, over the whole shop
};
static_assert(SortingOrders::kCupBack < SortingOrders::kLiquid &&
                  SortingOrders::kLiquid < SortingOrders::kTopping,
              "the liquid is drawn between the glass's back and the toppings");

}  // namespace dm
