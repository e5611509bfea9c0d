/*
 * Turns the command line into CliOptions in two passes. The library first fills the plain options,
 * checking ranges and allowed words itself; then the texts with a format of their own (shots,
 * size, levels, autoplay mode) are parsed inside the same try block. Both passes report a bad
 * value with the same family of exceptions, so it ends in one place that prints the message and
 * returns an exit code. An empty result tells the caller to go on. Options that follow from others
 * are worked out last, once every check has passed.
 */
#include "app/cli_options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <filesystem>
#include <system_error>

namespace dm::app {
namespace {

// The level templates shipped with the game.
constexpr int kLevelCount = 35;

// Accepts the text only if all of it is a whole number of at least 1. The conversion skips no
// spaces and takes no plus sign, and the end check refuses leftovers, so "12" passes while "",
// "0", "+12" and "12a" fail. A number too large for an int fails too. On failure out keeps its old
// value.
bool ParsePositive(std::string_view text, int& out) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1) return false;
  out = value;
  return true;
}

// A given data folder must be a folder or not exist yet: an empty text would silently mean the player's own
// folder, and a file in its place would leave nowhere to save.
void CheckDataDir(bool given, const std::filesystem::path& dir) {
  if (!given) return;
  if (dir.empty()) throw CLI::ValidationError("--data-dir", "needs a folder; got an empty text");
  std::error_code error;
  // A path that does not exist comes back as a not-found status instead of an exception and
  // passes, since the app creates the folder later.
  const auto status = std::filesystem::status(dir, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
    throw CLI::ValidationError("--data-dir", dir.string() + " is not a folder");
  }
}

}  // namespace

bool ParseScreenshotSpec(const std::string& text, CliOptions::Screenshot& out) {
  const auto at = text.rfind('@');
  if (at == std::string::npos || at == 0) return false;
  int frame = 0;
  if (!ParsePositive(std::string_view(text).substr(at + 1), frame)) return false;
  out.file = text.substr(0, at);
  out.frame = frame;
  return true;
}

bool ParseSizeSpec(const std::string& text, int& width, int& height) {
  // Splits at the first x, so "540x960" gives 540 and 960, while "540x960x2" leaves "960x2" for
  // the height and fails.
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  int w = 0;
  int h = 0;
  if (!ParsePositive(std::string_view(text).substr(0, x), w) ||
      !ParsePositive(std::string_view(text).substr(x + 1), h)) {
    return false;
  }
  width = w;
  height = h;
  return true;
}

bool ParseLevelSpec(const std::string& text, int maxLevel, std::vector<int>& levels) {
  if (text == "all") {
    levels.clear();
    for (int level = 1; level <= maxLevel; ++level) levels.push_back(level);
    return true;
  }
  std::vector<int> parsed;
  std::string_view rest = text;
  // Each turn reads up to the next comma, or to the end when there is none. "3,1,3" keeps its
  // order and the repeat, while an empty item, as in "1,,2" or "1,", fails.
  while (true) {
    const std::size_t comma = rest.find(',');
    int level = 0;
    if (!ParsePositive(rest.substr(0, comma), level) || level > maxLevel) return false;
    parsed.push_back(level);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  // Handed over only once the whole list is valid, so a bad item leaves the caller's levels as
  // they were.
  levels = std::move(parsed);
  return true;
}

std::optional<int> ParseCli(int argc, char** argv, CliOptions& options) {
  CLI::App cli{"Drink Mix: pour, mix and serve drinks"};
  std::vector<std::string> shots;
  std::string size;
  cli.add_flag("--headless", options.headless,
               "no window: offscreen video, dummy audio, fixed 1/60 s frames");
  cli.add_flag("--fixed-dt", options.fixedDt, "every frame lasts exactly 1/60 s");
  cli.add_option("--frames", options.frames, "stop after N frames (0 = until the window closes)")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--seed", options.seed, "seed of the random generator");
  CLI::Option* dataDirOption =
      cli.add_option("--data-dir", options.dataDir, "where the save and local logs live");
  cli.add_option("--assets", options.assetsDir, "built assets folder")->check(CLI::ExistingDirectory);
  cli.add_option("--screenshot", shots, "write a PNG at a frame: FILE@FRAME (repeatable)");
  cli.add_option("--size", size, "window size in pixels, WxH (default 540x960)");
  cli.add_option("--scene", options.scene, "scene to start (game, level, showcase, fluid, customers)")
      ->check(CLI::IsMember({"game", "level", "showcase", "fluid", "customers"}));
  std::string level;
  cli.add_option("--level", level, "levels the level scene plays: N (1-35), a list N,M,... or all");
  cli.add_option("--pour", options.pour, "who pours in the level scene")->check(CLI::IsMember({"auto"}));
  cli.add_option("--pour-scale", options.pourScale,
                 "the auto player pours F times the recipe's time (1.8: an overfilled cup, 0.2: too little)")
      ->check(CLI::Range(0.01f, 10.0f));
  cli.add_option("--liquid-style", options.liquidStyle, "how the fluid scene draws its liquid")
      ->check(CLI::IsMember({"regular", "refracting", "toon", "glossy", "refract_glossy"}));
  bool noRender = false;
  cli.add_flag("--no-render", noRender, "open no window and draw nothing (screenshots are skipped)");
  std::string autoplayMode;
  // The value is optional. A bare --autoplay leaves the mode text empty, which counts as right, so
  // whether autoplay is on is read from the option's count and not from the text.
  CLI::Option* autoplayOption =
      cli.add_option("--autoplay", autoplayMode,
                     "play through the screens' buttons from the current level to the last: right (default) "
                     "makes each drink, wrong pours only its first colour and drops no topping")
          ->expected(0, 1);
  cli.add_flag("--list-notifications", options.listNotifications,
               "print the reminders scheduled in the save and stop");
  cli.add_flag("--log", options.log, "turn diagnostic logging on");
  cli.add_option(
         "--ads", options.ads,
         "the local test ad network: fill every load, nofill, fail-show (loads fill, shows fail) or slow")
      ->check(CLI::IsMember({"fill", "nofill", "fail-show", "slow"}));
  bool offline = false;
  bool online = false;
  CLI::Option* offlineFlag = cli.add_flag("--offline", offline, "act as if the network were not reachable");
  cli.add_flag("--online", online, "act as if the network were reachable over the local network")
      ->excludes(offlineFlag);
  try {
    cli.parse(argc, argv);
    for (const std::string& shot : shots) {
      CliOptions::Screenshot parsed;
      if (!ParseScreenshotSpec(shot, parsed))
        throw CLI::ValidationError("--screenshot", "expected FILE@FRAME, got " + shot);
      options.screenshots.push_back(parsed);
    }
    if (!size.empty() && !ParseSizeSpec(size, options.width, options.height)) {
      throw CLI::ValidationError("--size", "expected WxH, got " + size);
    }
    if (!level.empty() && !ParseLevelSpec(level, kLevelCount, options.levels)) {
      throw CLI::ValidationError("--level", "expected a level from 1 to 35 or all, got " + level);
    }
    // Looks at the count, so even an empty --level is refused outside the level scene.
    if (cli.count("--level") > 0 && options.scene != "level") {
      throw CLI::ValidationError("--level", "only the level scene plays chosen levels; add --scene level");
    }
    if (!autoplayMode.empty() && autoplayMode != "right" && autoplayMode != "wrong") {
      throw CLI::ValidationError("--autoplay", "expected right or wrong, got " + autoplayMode);
    }
    // The count tells a folder given as an empty text from one not given at all; the path is empty
    // in both cases.
    CheckDataDir(dataDirOption->count() > 0, options.dataDir);
  } catch (const CLI::ParseError& error) {
    // Asking for help also arrives here as an exception, with exit code 0, so the caller stops
    // with success.
    return cli.exit(error);
  }
  options.autoplay = autoplayOption->count() > 0;
  options.autoplayWrong = autoplayMode == "wrong";
  if (options.headless) options.fixedDt = true;
  // Headless alone does not turn drawing off: frames are still rendered offscreen, so screenshots
  // work.
  options.render = !noRender && !options.listNotifications;
  if (options.listNotifications) options.headless = true;  // no window, no sound card
  // The parser refuses both flags together, so at most one of these applies; with neither,
  // reachability keeps its default.
  if (offline) options.reachability = engine::NetworkReachability::NotReachable;
  if (online) options.reachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
  return std::nullopt;
}

}  // namespace dm::app
