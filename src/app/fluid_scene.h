#pragma once

#include <string_view>

#include "fluid/render/liquid_rendering.h"

namespace engine {
class World;
}

namespace dm::app {

/// The machine's spout pours one colour into the cup, then a second, then the drink is mixed; the liquid
/// is drawn in `style`.
void BuildFluidScene(engine::World& world, LiquidStyle style = LiquidStyle::Glossy);

/// The style named "regular", "refracting", "toon", "glossy" or "refract_glossy"; Glossy for any other.
[[nodiscard]] LiquidStyle LiquidStyleNamed(std::string_view name) noexcept;

}  // namespace dm::app
