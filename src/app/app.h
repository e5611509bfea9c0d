#pragma once

#include <filesystem>
#include <memory>

#include "app/cli_options.h"

namespace engine {
class World;
class AudioDevice;
class AudioClipStore;
}  // namespace engine
namespace sdk {
class SqliteAnalyticsLog;
}

namespace dm::app {

class SdlWindow;

/// The running program: wires the engine, the local services and the scenes, then runs frames.
class App {
 public:
  explicit App(CliOptions options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  /// Runs until the window closes or the frame budget is spent; returns the exit code.
  int Run();

 private:
  void OpenServices();
  void RegisterScenes();

  CliOptions options;
  std::filesystem::path dataDir;
  std::filesystem::path assetsDir;
  std::unique_ptr<SdlWindow> window;
  std::unique_ptr<engine::AudioDevice> audio;
  std::unique_ptr<engine::AudioClipStore> clips;
  std::unique_ptr<sdk::SqliteAnalyticsLog> analyticsLog;
  std::unique_ptr<engine::World> world;
};

/// Where saves live: `requested` when given, else SDL's per-user data folder.
std::filesystem::path ResolveDataDir(const std::filesystem::path& requested);
/// The built assets: `requested` when given, else "assets" next to the executable.
std::filesystem::path ResolveAssetsDir(const std::filesystem::path& requested);

}  // namespace dm::app
