#pragma once

namespace engine {
class Resources;
}

namespace dm {

/// Registers "VFX/VFX_Confetti": a confetti burst that plays when placed and goes back to the object
/// pool (or away, without one) once its last piece has fallen.
void RegisterConfettiTemplate(engine::Resources& resources);

}  // namespace dm
