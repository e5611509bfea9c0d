#pragma once

#include <string_view>

namespace dm {

/// Object tags the game's code compares; the camera's and the fluid package's own tags live with them
/// (engine::Camera::kMainCameraTag, fluid::kLiquidTag).
struct GameTags {
  /// The drink's liquid particles, which toppings react to.
  static constexpr std::string_view kFluid = "Fluid";
};

}  // namespace dm
