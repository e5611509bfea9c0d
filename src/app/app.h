#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/cli_options.h"
#include "app/service_settings.h"

namespace engine {
class World;
class AudioDevice;
class AudioClipStore;
class GlWindow;
class RenderSystem;
class TextService;
class Input;
class UiRenderBridge;
class PhysicsWorld2D;
namespace ui {
class EventSystem;
}
}  // namespace engine
namespace sdk {
class SqliteAnalyticsLog;
class HttpRemoteValues;
}  // namespace sdk

namespace dm::app {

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
  /// Window events; false once the player closed the window, a stop signal came or the run failed.
  bool PumpEvents();
  void WriteDueScreenshots(int frame);
  /// The space key's shot: twice the screen resolution is not available headless, so the frame as drawn.
  void WriteKeyScreenshot();

  CliOptions options;
  ServiceSettings settings;
  std::filesystem::path dataDir;
  std::filesystem::path assetsDir;
  std::unique_ptr<engine::GlWindow> window;
  std::unique_ptr<engine::AudioDevice> audio;
  std::unique_ptr<engine::AudioClipStore> clips;
  std::unique_ptr<sdk::SqliteAnalyticsLog> analyticsLog;
  std::unique_ptr<sdk::HttpRemoteValues> remoteValues;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::TextService> text;
  std::unique_ptr<engine::RenderSystem> render;
  std::unique_ptr<engine::PhysicsWorld2D> physics;
  std::unique_ptr<engine::Input> input;
  std::unique_ptr<engine::ui::EventSystem> uiEvents;
  std::unique_ptr<engine::UiRenderBridge> uiDrawing;
  bool spaceShotRequested = false;
  bool levelRunFinished = false;
  bool levelRunFailed = false;
  std::string failure;  ///< why the run cannot go on (window, screenshot); empty while all is well ///< a
                        ///< level of the run could not be loaded
  std::filesystem::path scratchDataDir;  ///< a level run's throwaway save folder, removed at exit
};

/// Where saves live: `requested` when given, else SDL's per-user data folder.
std::filesystem::path ResolveDataDir(const std::filesystem::path& requested);
/// The built assets: `requested` when given, else "assets" next to the executable.
std::filesystem::path ResolveAssetsDir(const std::filesystem::path& requested);

}  // namespace dm::app
