#pragma once

namespace engine {
class World;
}

namespace dm {

class UIManager;

/// The game scene's screens: the two canvases with their screen parents, the in-level screen (hidden
/// until a level shows it, and linked to the level run) and the screen manager, which loads the current
/// level when it starts. Needs the templates of RegisterScreenTemplates.
UIManager& BuildGameScreens(engine::World& world);

}  // namespace dm
