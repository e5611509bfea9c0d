#pragma once

namespace engine {
class World;
}

namespace dm::app {

/// The cut-scenes of the game scene: the customers and the door (BuildCustomerStandIns), the speech
/// bubble with its order pictures, the white veil over the shop, the confetti pool and the
/// CutSceneManager linked to the level run. Needs the drink stage's IngameManager.
void BuildCutSceneStage(engine::World& world);

}  // namespace dm::app
