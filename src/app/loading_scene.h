#pragma once

namespace engine {
class World;
}

namespace dm::app {

/// What the loading scene is told by the app.
struct LoadingSceneDef {
  bool keepLog = false;  ///< the command line asked for diagnostics: start-up leaves logging on
};

/// Scene 0's screen: the shop behind a title, the waiting effect, the loading bar, the no-connection
/// notice with its retry button, and the LoadingManager that drives them.
void BuildLoadingScreen(engine::World& scene, const LoadingSceneDef& def);

}  // namespace dm::app
