#pragma once

namespace engine {
class World;
}

namespace dm::app {

/// Tells the player that `level` cannot be loaded: one line on standard error, whatever the log switch
/// says, and a card over the stage, so a broken install never looks like an empty level.
void ShowLevelMissingNotice(engine::World& scene, int level);

}  // namespace dm::app
