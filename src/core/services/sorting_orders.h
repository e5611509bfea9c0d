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
  // The customer scenes, between the shop wall (0) and the counter (10).
  static constexpr int kDoorway = 1;        ///< the open doorway, in the door frame
  static constexpr int kCustomer = 2;       ///< a customer in the doorway
  static constexpr int kDoor = 3;           ///< the closed door, in front of a customer behind it
  static constexpr int kBlur = 5;           ///< the white veil over the shop while the player works
  static constexpr int kBubble = 6;         ///< the speech bubble
  static constexpr int kBubbleContent = 7;  ///< the order drawn in it
  static constexpr int kConfetti = 45;      ///< a win's confetti, over the cup
};
static_assert(SortingOrders::kCupBack < SortingOrders::kLiquid &&
                  SortingOrders::kLiquid < SortingOrders::kTopping,
              "the liquid is drawn between the glass's back and the toppings");

}  // namespace dm
