#pragma once

namespace engine {
class Resources;
}

namespace dm {

/// Registers "SoundManager" and "MainSound" (every effect clip of the game).
void RegisterSoundTemplates(engine::Resources& resources);

}  // namespace dm
