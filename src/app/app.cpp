/*
 * Builds the program in a fixed order: the options settle the folders, then come the window, the
 * world with its services, and last the table of scene builders, which run only when a scene is
 * loaded. Run loads scene 0 before any other, since its builder sets up the objects that are kept
 * across scenes, and then plays frames. Events, scene callbacks and screenshot writes do not end
 * the run themselves; they set flags or the failure text, which the frame loop and the exit code
 * read. The raw service pointers held by App point into the world and are valid until the
 * destructor resets it.
 */
#include "app/app.h"

#include <SDL.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "app/customer_showcase.h"
#include "app/ad_wiring.h"
#include "app/fluid_scene.h"
#include "app/game_scenes.h"
#include "app/loading_scene.h"
#include "app/save_notice.h"
#include "app/service_settings.h"
#include "app/showcase_scene.h"
#include "app/stop_signal.h"
#include "core/progress/user_config.h"
#include "core/remote/remote_config.h"
#include "core/services/game_reporter.h"
#include "core/services/sound_manager.h"
#include "core/services/sound_templates.h"
#include "engine/anim/skeleton_library.h"
#include "engine/audio/audio_clip_store.h"
#include "engine/audio/audio_device.h"
#include "engine/core/log.h"
#include "engine/core/runtime_settings.h"
#include "engine/input/input.h"
#include "engine/net/reachability.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/prefs/prefs.h"
#include "engine/render/gl_window.h"
#include "engine/render/render_system.h"
#include "engine/render/text_service.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/world.h"
#include "engine/time/frame_pacer.h"
#include "engine/ui/event_system.h"
#include "engine/ui_render/ui_render_bridge.h"
#include "monetisation/analytics_manager.h"
#include "monetisation/promotion_manager.h"
#include "monetisation/torvane_bridge.h"
#include "monetisation/url_opener.h"
#include "sdk/ads/local_ad_sdks.h"
#include "sdk/analytics/attribution_sqlite_log.h"
#include "sdk/analytics/sqlite_analytics_log.h"
#include "sdk/notifications/libnotify_desktop.h"
#include "sdk/notifications/stored_notifications.h"
#include "sdk/remote_config/http_remote_values.h"
#include "ui/meta/mobile_notification_manager.h"
#include "sdk/review/local_review_service.h"

#ifndef DM_VERSION
// Used when the build defines no version; the bridge gets it as its application version.
#define DM_VERSION "0.0.0"
#endif

namespace dm::app {
namespace {
// With fixed steps the world advances by this much whatever the clock says, so 60 frames make one
// second of game time.
constexpr double kFixedFrame = 1.0 / 60.0;

// Having no reminders is a normal answer, so the exit code is success in that case too.
int PrintNotifications(const std::vector<sdk::LocalNotification>& pending) {
  if (pending.empty()) std::printf("no reminders are scheduled\n");
  for (const sdk::LocalNotification& reminder : pending) {
    const std::time_t fire = std::chrono::system_clock::to_time_t(reminder.fireTime);
    std::tm local{};
    // Fills the caller's own struct instead of the static one localtime shares, and gives the time
    // in the machine's time zone.
    localtime_r(&fire, &local);
    char when[40];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M %a", &local);
    std::printf("%s  %s | %s\n", when, reminder.title.c_str(), reminder.text.c_str());
  }
  return EXIT_SUCCESS;
}

void PrintLevelResult(int level, float result) {
  std::printf("level %d result %.1f\n", level, static_cast<double>(result));
  // Output to a pipe or file is buffered in blocks, so without the flush a reader would not see a
  // level's result when the level ends.
  std::fflush(stdout);
}
// The corner button another game is promoted with; stays off unless the settings give both addresses.
void AddCrossPromotion(engine::GameObject& host, const CrossPromotionSettings& promotion) {
  // The component is added even when the addresses are missing; it is then left without a set-up
  // and shows nothing.
  auto& manager = host.AddComponent<PromotionManager>();
  if (promotion.clickUrl.empty() || promotion.imageUrl.empty()) return;
  manager.SetupCrossPromotion(promotion.clickUrl, promotion.imageUrl, {promotion.width, promotion.height},
                              static_cast<CrossPromotionPosition>(promotion.corner));
  manager.ShowPromotion();
}

}  // namespace

std::filesystem::path ResolveDataDir(const std::filesystem::path& requested) {
  if (!requested.empty()) return requested;
  // SDL allocates the returned text, so it has to go back through SDL_free; the pointer does that
  // after the path has been copied out of it.
  const std::unique_ptr<char, decltype(&SDL_free)> pref(SDL_GetPrefPath("drinkmix", "DrinkMix"), &SDL_free);
  if (pref) return pref.get();
  // Reached only when SDL can name no per-user folder; saves then go under the current directory.
  return std::filesystem::current_path() / "data";
}

std::filesystem::path ResolveAssetsDir(const std::filesystem::path& requested) {
  if (!requested.empty()) return requested;
  const std::unique_ptr<char, decltype(&SDL_free)> base(SDL_GetBasePath(), &SDL_free);
  return base ? std::filesystem::path(base.get()) / "assets" : std::filesystem::path("assets");
}

App::App(CliOptions cliOptions) : options(std::move(cliOptions)) {
  // Comes first so that a stop signal during the set-up is already caught; the loop then ends at
  // its first PumpEvents.
  CatchStopSignals();
  engine::log::SetEnabled(options.log);
  // Set before any scene asks, so the loading scene's network check already sees a forced answer.
  engine::Reachability::Default().SetOverride(options.reachability);
  if (options.headless) {
    // Keep a caller's explicit choice; otherwise no display and no sound card are needed.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  if (options.scene == "level" && options.dataDir.empty()) {
    // A played-through level must not touch the player's own progress.
    scratchDataDir = std::filesystem::temp_directory_path() / ("drinkmix-level-" + std::to_string(getpid()));
    // Only this branch sets scratchDataDir, so the destructor deletes the throwaway folder and
    // never one the caller chose. The process id in its name keeps level runs that go on at the
    // same time out of each other's saves.
    options.dataDir = scratchDataDir;
  }
  dataDir = ResolveDataDir(options.dataDir);
  assetsDir = ResolveAssetsDir(options.assetsDir);
  engine::GlWindowDef windowDef;
  windowDef.width = options.width;
  windowDef.height = options.height;
  // The window stays null both when it was not asked for and when it could not be opened. Run
  // tells the two apart by options.render and reports the second.
  if (options.render) window = engine::GlWindow::Open(windowDef);
  world = std::make_unique<engine::World>(engine::WorldConfig{options.seed});
  // Registered in the order they rely on each other; the world tears them down in reverse, after
  // its objects (which hold audio sources, bodies and the analytics log).
  engine::WorldServices& services = world->services();
  runtimeSettings = &services.Add(std::make_unique<engine::RuntimeSettings>());
  engine::AudioDevice& audio = services.Add(std::make_unique<engine::AudioDevice>());
  services.Add(std::make_unique<engine::AudioClipStore>(audio, assetsDir));
  world->AddService(std::make_unique<engine::PhysicsWorld2D>(*world));
  // Input first: the event system reads the touches input has just updated in the same frame.
  input = &world->AddService(std::make_unique<engine::Input>());
  world->AddService(std::make_unique<engine::ui::EventSystem>(*world, *input));
  if (!window) {
    // Nothing is drawn, but the screens are still laid out and pressed at the asked size.
    const glm::vec2 size(static_cast<float>(options.width), static_cast<float>(options.height));
    input->SetScreenSize(size, size);
  }
  if (window) {
    // Drawable pixels and window units can differ on a high-density display: a 540x960 window may
    // be drawn at 1080x1920, so input needs both sizes.
    input->SetScreenSize(glm::vec2(window->DrawableSize()), glm::vec2(window->WindowSize()));
    engine::TextService& text = services.Add(std::make_unique<engine::TextService>(assetsDir));
    engine::RenderSystem& render =
        world->AddService(std::make_unique<engine::RenderSystem>(*world, *window, assetsDir));
    services.Add(std::make_unique<engine::UiRenderBridge>(*world, render, &text));
  }
  // Without a window no render system was added, so the skeleton library gets a null sprite
  // registry.
  engine::SpriteRegistry* sprites = world->render() ? &world->render()->sprites() : nullptr;
  services.Add(std::make_unique<engine::anim::SkeletonLibrary>(assetsDir / "anim", sprites));
  // Has to run before RegisterScenes, which copies the service pointers set here into the scene
  // builders.
  OpenServices();
  RegisterScenes();
}

App::~App() {
  // The world owns every service; the window (declared before it) goes after it.
  world.reset();
  // Waits until the world is gone, so its services no longer hold files in the folder. The
  // error-code form keeps a failed removal from throwing out of the destructor.
  if (!scratchDataDir.empty()) {
    std::error_code error;
    std::filesystem::remove_all(scratchDataDir, error);
  }
}

void App::OpenServices() {
  std::error_code error;
  // The databases below are created inside this folder, so it has to exist before the first of
  // them is opened.
  std::filesystem::create_directories(dataDir, error);
  world->SetPrefs(std::make_unique<engine::Prefs>(dataDir / "progress.db"));
  engine::WorldServices& services = world->services();
  analyticsLog = &services.Add(std::make_unique<sdk::SqliteAnalyticsLog>(dataDir / "analytics.db"));
  // Loaded ahead of the ad network, the remote values and the review service, which all take their
  // set-up from it.
  settings = LoadServiceSettings(assetsDir / "config" / "services.json");
  // Uses the same database file as the analytics log above, through a service of its own.
  attributionLog = &services.Add(std::make_unique<sdk::AttributionSqliteLog>(dataDir / "analytics.db"));
  // Only the game shows ads; the demo scenes stay clear of boxes and overlays.
  if (options.scene == "game") {
    localAds = &services.Add(
        std::make_unique<sdk::LocalAdSdks>(AdNetworkSettingsFor(settings, options.ads), options.seed));
  }
  sdk::HttpRemoteValuesDef remoteDef;
  remoteDef.keptKeys = RemoteConfig::RemoteKeys();
  remoteDef.address = settings.remoteConfigAddress;
  remoteValues = &world->AddService(std::make_unique<sdk::HttpRemoteValues>(remoteDef));
  // The inner object is converted to a pointer to LocalNotifications first, so Add sees the
  // interface and not the stored implementation. The preferences must be set by now, since the
  // object works on them. When reminders are only listed it gets no desktop notifier.
  notifications =
      &services.Add(std::unique_ptr<sdk::LocalNotifications>(std::make_unique<sdk::StoredNotifications>(
          *world->prefs(), options.listNotifications ? nullptr : sdk::LibnotifyDesktop::Open("Drink Mix"))));
  services.Add(std::make_unique<sdk::LocalReviewService>(
      sdk::LocalReviewDef{settings.reviewRequestErrorCode, settings.reviewLatencySeconds}));
  // Links open in the desktop's browser; a headless run has no desktop, so a link there is only logged.
  if (!options.headless) services.Add<UrlOpener>(std::make_unique<SdlUrlOpener>());
  RegisterSoundTemplates(world->resources());
  RegisterGameTemplates(world->resources(), assetsDir);
}

// The builders stored here run later and several capture this. That holds because the destructor
// resets the world, and the scene table with it, while the other members still exist.
void App::RegisterScenes() {
  engine::World& w = *world;
  sdk::SqliteAnalyticsLog* log = analyticsLog;
  sdk::HttpRemoteValues* remote = remoteValues;
  // The pointers are final by now, because OpenServices has run; localAds is null unless the game
  // scene was chosen, and then no ad managers are added. The loading builder keeps its own copy of
  // this struct, while settings still points at the App member.
  const AdWiring adWiring{localAds, attributionLog, &settings};
  const std::filesystem::path catalogDir = assetsDir / "catalog";
  const std::filesystem::path levelOrder = assetsDir / "config" / "level_order.json";
  // The numbers are the ids that Run passes to LoadSceneNow, so the order of registration does not
  // matter but the ids must agree.
  w.scenes().Register(0, "Loading", [this, log, remote, catalogDir, levelOrder, adWiring](engine::World& scene) {
    // Before the analytics manager starts: its start-up asks for the remote values.
    RemoteConfig& config = RemoteConfig::GetOrCreate();
    config.SetService(remote);
    config.levelDatas = LoadDefaultLevelOrder(levelOrder);
    engine::GameObject& bridgeObject = scene.CreateObject("TorvaneBridge");
    // Held inactive while its components are added and wired, so that none of them starts with a
    // null service or empty settings. SetActive(true) below must therefore stay after the last
    // assignment.
    bridgeObject.SetActive(false);
    auto& analytics = bridgeObject.AddComponent<AnalyticsManager>();
    analytics.service = log;
    analytics.remoteValues = remote;
    auto& bridge = bridgeObject.AddComponent<TorvaneBridge>();
    bridge.analytics = analytics;
    bridge.applicationIdentifier = settings.applicationIdentifier;
    bridge.applicationVersion = DM_VERSION;
    AddAdManagers(scene, bridgeObject, bridge, adWiring);
    InstallGameReporter(bridge);
    // The game reporter was just given this bridge, so the object has to live on when the next
    // scene replaces this one.
    scene.KeepAcrossScenes(bridgeObject);
    bridgeObject.SetActive(true);
    AddCrossPromotion(bridgeObject, settings.crossPromotion);
    AddGameManager(scene, catalogDir);
    engine::GameObject& reminders = scene.CreateObject("MobileNotificationManager");
    reminders.AddComponent<MobileNotificationManager>();
    scene.KeepAcrossScenes(reminders);
    // Logging is on at this point only when the command line asked for it.
    BuildLoadingScreen(scene, LoadingSceneDef{engine::log::IsEnabled()});
  });
  w.scenes().Register(2, "Showcase", [](engine::World& scene) { BuildShowcaseScene(scene); });
  w.scenes().Register(5, "Customers", [](engine::World& scene) { BuildCustomerShowcase(scene); });
  // Captures this rather than a copy, so the style is read from the options when the scene is
  // built.
  w.scenes().Register(3, "Fluid", [this](engine::World& scene) {
    BuildFluidScene(scene, LiquidStyleNamed(options.liquidStyle));
  });
  w.scenes().Register(1, "Game", [this](engine::World& scene) {
    GameSceneHooks hooks;
    hooks.onResult = PrintLevelResult;
    hooks.autoplay = options.autoplay;
    hooks.autoplayWrong = options.autoplayWrong;
    // An autoplayed game ends through the same flag as a level run, so the frame loop needs just
    // one check for both.
    hooks.onAutoplayDone = [this] { levelRunFinished = true; };
    BuildGameScene(scene, std::move(hooks));
  });
  w.scenes().Register(4, "Level", [this](engine::World& scene) {
    LevelRunHooks hooks;
    hooks.levels = options.levels;
    // Scales the plan's own time instead of replacing it: with a scale of 0.2, a pour planned for
    // 2 seconds lasts 0.4.
    hooks.plan.pourSeconds *= options.pourScale;
    hooks.onResult = PrintLevelResult;
    hooks.onFinished = [this] { levelRunFinished = true; };
    hooks.onLevelFailed = [this](int level) {
      std::fprintf(stderr, "drinkmix: level %d cannot be loaded (its template is missing or rejected)\n",
                   level);
      // Two flags are set because they answer different questions: this one turns the exit code
      // into a failure, the next one ends the loop.
      levelRunFailed = true;
      levelRunFinished = true;
    };
    BuildLevelRunScene(scene, std::move(hooks));
  });
}

void App::ApplyScreenSleep(int sleepTimeout) {
  if (!window) return;  // no video subsystem, no screen saver to talk to
  // Any value other than kNeverSleep hands the choice back to the desktop, including the system
  // setting that Run starts with.
  if (sleepTimeout == engine::RuntimeSettings::kNeverSleep) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
  // Asks SDL for the resulting state instead of repeating the request, so the log tells what took
  // effect.
  engine::log::Info("app", "screen saver {}",
                    SDL_IsScreenSaverEnabled() ? "left to the desktop" : "held off");
}

// Start-up changes the settings at most once or twice, so this is two comparisons most frames.
void App::ApplyRuntimeSettings(AppliedSettings& applied, engine::FramePacerDef& pacing,
                               engine::FrameClock& clock, std::optional<engine::FramePacer>& pacer) {
  // Zero or less means that no target was asked for, and the pacer keeps the period it has.
  if (runtimeSettings->targetFrameRate > 0) {
    const double period = 1.0 / runtimeSettings->targetFrameRate;
    // Comparing doubles exactly works here, since the same target always divides to the same
    // value; a target of 30 rebuilds the pacer once and then matches.
    if (period != applied.framePeriod) {
      applied.framePeriod = period;
      pacing.framePeriod = period;
      // Replaces the pacer with a new one on the same clock, and pacing keeps the sleeps choice
      // made in Run. The loop calls this after EndFrame, so no frame is begun on one pacer and
      // ended on another.
      pacer.emplace(pacing, clock);
      engine::log::Info("app", "frame-rate target {} per second", runtimeSettings->targetFrameRate);
    }
  }
  if (runtimeSettings->sleepTimeout != applied.sleepTimeout) {
    applied.sleepTimeout = runtimeSettings->sleepTimeout;
    ApplyScreenSleep(applied.sleepTimeout);
  }
}

bool App::PumpEvents() {
  // A stop signal or a failure ends the run here too, so the loop itself needs no other exit.
  if (StopSignal() != 0 || !failure.empty()) return false;
  SDL_Event event;
  // A quit event does not stop the draining: the events queued behind it still reach the input,
  // and the answer is given at the end.
  bool open = true;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) open = false;
    input->HandleEvent(event);
    // SDL sends this event for size changes made by the program as well as by the user, whereas
    // the plain resized event covers only the latter.
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && window) {
      input->SetScreenSize(glm::vec2(window->DrawableSize()), glm::vec2(window->WindowSize()));
    }
    if (event.type == SDL_WINDOWEVENT) NoteFocus(event.window.event);
    // Key repeats are ignored, so holding space asks for one shot. Only a flag is set, because the
    // picture can be taken only after the frame has been drawn.
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_SPACE && !event.key.repeat) {
      spaceShotRequested = true;
    }
  }
  return open;
}

// Losing focus stands for going to the background and regaining it for coming back; the first focus of a
// cold start is no return.
void App::NoteFocus(std::uint8_t windowEvent) {
  if (!localAds) return;
  // The flag drops a second loss in a row, so the network hears Background and Foreground strictly
  // in turn.
  if (windowEvent == SDL_WINDOWEVENT_FOCUS_LOST && !inBackground) {
    inBackground = true;
    localAds->network.NotifyAppState(sdk::AppState::Background);
  } else if (windowEvent == SDL_WINDOWEVENT_FOCUS_GAINED && inBackground) {
    inBackground = false;
    localAds->network.NotifyAppState(sdk::AppState::Foreground);
  }
}

void App::WriteDueScreenshots(int frame) {
  if (!window) return;
  // The whole list is checked each time, so several files may ask for the same frame. Frames count
  // from 1 and leave out those skipped while the window is hidden.
  for (const CliOptions::Screenshot& shot : options.screenshots) {
    if (shot.frame != frame) continue;
    std::error_code error;
    if (shot.file.has_parent_path()) std::filesystem::create_directories(shot.file.parent_path(), error);
    if (window->SaveScreenshot(shot.file)) {
      std::printf("drinkmix: wrote %s at frame %d\n", shot.file.c_str(), frame);
    } else {
      // The next PumpEvents sees this text and ends the run. If this was the last frame of the
      // budget, the check after the loop still reports it.
      failure = "cannot write the screenshot " + shot.file.string();
    }
  }
}

void App::WriteKeyScreenshot() {
  // Cleared before the early return, so a request made without a window is not tried again every
  // frame.
  spaceShotRequested = false;
  if (!window) return;
  const std::filesystem::path folder = dataDir / "screenshots";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::filesystem::path file = folder / ("shot_" + std::to_string(world->time().time) + ".png");
  // Unlike a shot asked for on the command line, a failed one here leaves failure alone and the
  // run goes on.
  if (window->SaveScreenshot(file)) engine::log::Info("app", "screenshot {}", file.string());
}

int App::Run() {
  // Answers before the window check and before any scene is loaded, so listing needs no display
  // and starts no game.
  if (options.listNotifications) return PrintNotifications(notifications->Pending());
  if (options.render && !window) {
    failure = "cannot open a " + std::to_string(options.width) + "x" + std::to_string(options.height) +
              " window with OpenGL 3.3 (try a smaller --size, or --no-render)";
  }
  if (!failure.empty()) {
    std::fprintf(stderr, "drinkmix: %s\n", failure.c_str());
    return EXIT_FAILURE;
  }
  WatchSaveState(*world->prefs());
  // The loading scene's manager loads progress and leads on to the game; the demo scenes skip it.
  world->scenes().LoadSceneNow(0);
  // The other scenes replace the loading scene before it has had a frame, so its manager never
  // gets to load the progress and it is loaded here.
  if (options.scene != "game") UserConfig::Instance().Init();
  if (options.scene == "showcase") {
    world->scenes().LoadSceneNow(2);
  } else if (options.scene == "fluid") {
    world->scenes().LoadSceneNow(3);
  } else if (options.scene == "level") {
    world->scenes().LoadSceneNow(4);
  } else if (options.scene == "customers") {
    world->scenes().LoadSceneNow(5);
  }
  // Fixed-step runs with no display go flat out; anything a person may watch holds 60 frames a second.
  engine::FramePacerDef pacing;
  // A window counts only if someone can see it: --fixed-dt alone is paced, while --headless, or
  // --fixed-dt with --no-render, is not.
  pacing.sleeps = !options.fixedDt || (window && !window->IsHeadless());
  engine::SteadyFrameClock frameClock;
  // An optional lets ApplyRuntimeSettings rebuild the pacer in place when the frame-rate target
  // changes.
  std::optional<engine::FramePacer> pacer(std::in_place, pacing, frameClock);
  // Starts with the values already in force, so the first comparison acts only on a real change.
  AppliedSettings applied{pacing.framePeriod, engine::RuntimeSettings::kSystemSetting};
  ApplyScreenSleep(applied.sleepTimeout);
  engine::AudioDevice& audio = *world->audio();
  // A budget of 0 has no limit; a budget of 3 plays frames 1, 2 and 3.
  for (int frame = 1; (options.frames == 0 || frame <= options.frames) && !levelRunFinished; ++frame) {
    if (!PumpEvents()) break;
    if (window && !window->IsShown()) {
      // Minimised or hidden, the game pauses as a phone app does in the background: no game time, no sound.
      audio.SetPaused(true);
      pacer->Idle();
      --frame;  // the frame budget counts frames played
      // The loop's own increment still runs after this and cancels the decrement, so frame 7 is
      // tried again as frame 7.
      continue;
    }
    audio.SetPaused(false);
    // Called in fixed-step runs as well, since it opens the pacer's frame; only the measured time
    // is then left unused.
    const double real = pacer->BeginFrame();
    world->Frame(options.fixedDt ? kFixedFrame : real);
    // Has to come before the swap, because OpenGL leaves the back buffer's content undefined
    // afterwards.
    WriteDueScreenshots(frame);
    if (spaceShotRequested) WriteKeyScreenshot();
    // Taken just before the swap, which may block until the display refreshes, so EndFrame can
    // tell the frame's work from that wait.
    const double swapStartedAt = pacer->Now();
    if (window) window->SwapBuffers();
    pacer->EndFrame(swapStartedAt);
    ApplyRuntimeSettings(applied, pacing, frameClock, pacer);
  }
  audio.LeaveOpenAtExit();
  const UserConfig& progress = UserConfig::Instance();
  const std::string saveState(engine::SaveStateText(world->prefs()->State()));
  std::printf("drinkmix: %lld frames, scene %s, level %d, coins %d, save %s: %s\n",
              static_cast<long long>(world->time().frameCount), world->scenes().ActiveScene().name.c_str(),
              progress.BestLevel(), progress.Coin(), (dataDir / "progress.db").c_str(), saveState.c_str());
  // A signal takes precedence over a recorded failure. The code follows the shell convention of
  // 128 plus the signal number, so SIGTERM (15) gives 143.
  if (const int signal = StopSignal(); signal != 0) {
    std::fprintf(stderr, "drinkmix: stopped by signal %d\n", signal);
    return 128 + signal;
  }
  if (!failure.empty()) {
    std::fprintf(stderr, "drinkmix: %s\n", failure.c_str());
    return EXIT_FAILURE;
  }
  // The result a level was served with has no effect here; only a level that could not be loaded
  // counts as a failure.
  return levelRunFailed ? EXIT_FAILURE : EXIT_SUCCESS;
}

}  // namespace dm::app
