#pragma once

#include <string_view>

namespace engine {
class Resources;
}

namespace dm {

/// Resource path of the liquid particle template.
inline constexpr std::string_view kParticleTemplatePath = "Fluid/Particle";

/// Registers the liquid particle template: the blob sprite, a dynamic body, a circle collider of radius
/// 0.95 (scaled by the spawner's particle size), a trail and MetaballParticleClass, tagged
/// "Metaball_liquid" on the liquid layer.
void RegisterFluidTemplates(engine::Resources& resources);

}  // namespace dm
