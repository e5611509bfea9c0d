#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/reachability.h"

namespace dm::app {

/// What the command line asked for.
struct CliOptions {
  bool headless = false;
  bool fixedDt = false;
  int frames = 0;  ///< 0: until the window closes
  std::uint64_t seed = 1;
  std::filesystem::path dataDir;    ///< empty: the XDG data directory
  std::filesystem::path assetsDir;  ///< empty: next to the executable
  bool log = false;
  std::optional<engine::NetworkReachability> reachability;  ///< --offline/--online; empty: ask the system
  int width = 540;                                          ///< window size in pixels (portrait by default)
  int height = 960;
  std::string scene = "game";  ///< which scene to start: "game", or a demo scene
  struct Screenshot {
    std::filesystem::path file;
    int frame = 0;
  };
  std::vector<Screenshot> screenshots;  ///< PNGs to write at given frames
  std::vector<int> levels{1};           ///< levels the "level" scene plays, in order
  std::string pour = "auto";            ///< who pours in the "level" scene: the auto player
  float pourScale = 1.0f;               ///< the auto player pours this many times the recipe's time
  std::string liquidStyle = "glossy";   ///< how the "fluid" scene draws its liquid
  bool render = true;                   ///< false: no window and no drawing at all
  bool autoplay = false;                ///< the game scene's levels are played through the screens' buttons
  bool autoplayWrong = false;           ///< the auto player pours only each recipe's first colour
  bool listNotifications = false;       ///< print the scheduled reminders and stop
  std::string ads;                      ///< --ads: forced test-network outcome; empty: the settings' chances
};

/// Parses "FILE@FRAME"; false when the text has no "@" followed by a whole number >= 1.
bool ParseScreenshotSpec(const std::string& text, CliOptions::Screenshot& out);
/// Parses "WxH" with both sides >= 1.
bool ParseSizeSpec(const std::string& text, int& width, int& height);

/// Parses "all" (every level) or level numbers from 1 to `maxLevel` separated by commas.
bool ParseLevelSpec(const std::string& text, int maxLevel, std::vector<int>& levels);

/// Parses argv; prints help or the error and returns the exit code when the program should stop.
std::optional<int> ParseCli(int argc, char** argv, CliOptions& options);

}  // namespace dm::app
