#pragma once

#include <cstdint>

#include "engine/physics/physics_types.h"
#include "fluid/fluid_names.h"

namespace dm {

/// Physics layers of the drink scene; which of them meet is drink/drink_layers (the one matrix).
struct GameLayers {
  static constexpr int kDefault = 0;                   ///< cup glass and lid
  static constexpr int kLiquid = fluid::kLiquidLayer;  ///< liquid particles (the fluid package's layer)
  static constexpr int kTriggers = 8;                  ///< the cup's inner area and the removal areas
  static constexpr int kNewTopping = 9;                ///< a topping that has not touched the liquid yet
  static constexpr int kWetTopping = 10;               ///< a topping that has: it no longer meets the liquid
  static constexpr std::uint32_t kLiquidMask = engine::LayerBit(kLiquid);  ///< mask of the liquid layer
};

}  // namespace dm
