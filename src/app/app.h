#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/time/frame_pacer.h"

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
struct RuntimeSettings;
namespace ui {
class EventSystem;
}
}  // namespace engine
namespace sdk {
class SqliteAnalyticsLog;
class HttpRemoteValues;
class LocalNotifications;
class AttributionSqliteLog;
class LocalAdSdks;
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
  /// The frame period and screen sleep the loop runs with now.
  struct AppliedSettings {
    double framePeriod;
    int sleepTimeout;
  };
  void OpenServices();
  /// Follows the runtime settings start-up chose: a new frame-rate target re-times the pacer.
  void ApplyRuntimeSettings(AppliedSettings& applied, engine::FramePacerDef& pacing,
                            engine::FrameClock& clock, std::optional<engine::FramePacer>& pacer);
  /// Keeps the display awake or lets the desktop decide.
  void ApplyScreenSleep(int sleepTimeout);
  void RegisterScenes();
  /// Window events; false once the player closed the window, a stop signal came or the run failed.
  bool PumpEvents();
  /// Tells the ad network when the window loses or regains focus.
  void NoteFocus(std::uint8_t windowEvent);
  void WriteDueScreenshots(int frame);
  /// The space key's shot: twice the screen resolution is not available headless, so the frame as drawn.
  void WriteKeyScreenshot();

  CliOptions options;
  ServiceSettings settings;
  std::filesystem::path dataDir;
  std::filesystem::path assetsDir;
  std::unique_ptr<engine::GlWindow> window;  ///< outlives the world: GL objects die with their objects
  std::unique_ptr<engine::World> world;      ///< owns every other service (see World::services)
  engine::Input* input = nullptr;            ///< the world's input, fed from the window's events
  engine::RuntimeSettings* runtimeSettings =
      nullptr;  ///< frame-rate target and screen sleep, set at start-up
  sdk::SqliteAnalyticsLog* analyticsLog = nullptr;
  sdk::HttpRemoteValues* remoteValues = nullptr;
  sdk::LocalNotifications* notifications = nullptr;  ///< the reminders, kept in the save
  sdk::AttributionSqliteLog* attributionLog = nullptr;
  sdk::LocalAdSdks* localAds = nullptr;  ///< the local test ad network; null in the demo scenes
  bool inBackground = false;             ///< the window lost focus: the app counts as in the background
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
