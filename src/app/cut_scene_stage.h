#pragma once

namespace engine {
class World;
}

namespace dm::app {

/// The cut-scenes of the game scene: the speech bubble with its order pictures, the white veil over the
/// shop, the confetti pool and the CutSceneManager linked to the level run and to the customers and door
/// the drink stage stood in the doorway (found by name). Needs the drink stage built first.
void BuildCutSceneStage(engine::World& world);

}  // namespace dm::app
