/*
 * Checks how the command line turns into CliOptions. ParseCli returns no value when the program
 * should go on and an exit code when it should stop, so the tests look at that first and read the
 * options only after an accepted line. Most tests are tables of command lines with the expected
 * result, and each failure message carries the line that caused it. The first two tests call the
 * screenshot and size parsers directly.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/cli_options.h"
#include "support/temp_folder.h"

namespace {
using dm::app::CliOptions;

// Parses a command line given as its words.
std::optional<int> Parse(std::vector<const char*> args, CliOptions& options) {
  // ParseCli takes main's char** type, hence the cast. The words are constant strings, so the
  // parser must not write to them.
  return dm::app::ParseCli(static_cast<int>(args.size()), const_cast<char**>(args.data()), options);
}

// Builds the label for failure messages, with a space after each word.
std::string Joined(const std::vector<const char*>& args) {
  std::string line;
  for (const char* arg : args) line += std::string(arg) + " ";
  return line;
}

// The last @ separates file and frame, so we@ird@5 means the file we@ird at frame 5. Both parts
// are required and frames count from 1. The row with 99999999999 checks a number too large for a
// 32-bit int.
TEST(CliOptions, ScreenshotSpecsNeedAFileAndAFrameFromOne) {
  struct Case {
    const char* text;
    bool ok;
    const char* file;
    int frame;
  };
  const Case cases[] = {
      {"out/a.png@30", true, "out/a.png", 30},
      {"shot@1", true, "shot", 1},
      {"we@ird@5", true, "we@ird", 5},
      {"a.png", false, "", 0},
      {"a.png@", false, "", 0},
      {"@30", false, "", 0},
      {"a.png@0", false, "", 0},
      {"a.png@-3", false, "", 0},
      {"a.png@3x", false, "", 0},
      {"a.png@99999999999", false, "", 0},
  };
  for (const Case& c : cases) {
    CliOptions::Screenshot shot;
    EXPECT_EQ(dm::app::ParseScreenshotSpec(c.text, shot), c.ok) << c.text;
    // The file and frame of a rejected spec are not checked, as the caller has no use for them.
    if (c.ok) {
      EXPECT_EQ(shot.file, c.file) << c.text;
      EXPECT_EQ(shot.frame, c.frame) << c.text;
    }
  }
}

TEST(CliOptions, SizeSpecsAreTwoPositiveWholeNumbers) {
  struct Case {
    const char* text;
    bool ok;
    int width, height;
  };
  const Case cases[] = {{"540x960", true, 540, 960}, {"1x1", true, 1, 1},   {"540", false, 0, 0},
                        {"0x960", false, 0, 0},      {"x960", false, 0, 0}, {"540x", false, 0, 0},
                        {"540X960", false, 0, 0},    {"5.5x9", false, 0, 0}};
  for (const Case& c : cases) {
    // The 7s show whether a rejected spec touched its outputs. For 540x the width could be read
    // before the missing height is noticed, yet both values must still be 7 afterwards.
    int width = 7;
    int height = 7;
    EXPECT_EQ(dm::app::ParseSizeSpec(c.text, width, height), c.ok) << c.text;
    EXPECT_EQ(width, c.ok ? c.width : 7) << c.text;
    EXPECT_EQ(height, c.ok ? c.height : 7) << c.text;
  }
}

// The first line never mentions the fixed clock, so fixedDt can only come from --headless. The
// second has a screenshot spec without a frame, which has to stop the program with a nonzero code.
TEST(CliOptions, HeadlessImpliesTheFixedClockAndBadValuesStopTheProgram) {
  CliOptions options;
  const char* good[] = {"drinkmix",     "--headless", "--frames", "12",
                        "--screenshot", "x.png@3",    "--size",   "90x160"};
  // The 8 is the number of words in the array, program name included; it has to change with the
  // list.
  EXPECT_FALSE(dm::app::ParseCli(8, const_cast<char**>(good), options).has_value());
  EXPECT_TRUE(options.fixedDt);
  EXPECT_EQ(options.frames, 12);
  ASSERT_EQ(options.screenshots.size(), 1u);
  EXPECT_EQ(options.width, 90);

  CliOptions rejected;
  const char* bad[] = {"drinkmix", "--screenshot", "x.png"};
  const auto code = dm::app::ParseCli(3, const_cast<char**>(bad), rejected);
  // An assertion and not an expectation, because the next line reads the code.
  ASSERT_TRUE(code.has_value());
  EXPECT_NE(*code, 0);
}

// Without either switch the reachability stays unset, which differs from being forced online. The
// conflicting pair is tried in both orders, so that neither switch wins by coming last.
TEST(CliOptions, OfflineAndOnlineForceReachabilityAndExcludeEachOther) {
  using engine::NetworkReachability;
  struct Case {
    std::vector<const char*> args;
    bool stops;
    std::optional<NetworkReachability> reachability;
  };
  const Case cases[] = {
      {{"drinkmix"}, false, std::nullopt},
      {{"drinkmix", "--offline"}, false, NetworkReachability::NotReachable},
      {{"drinkmix", "--online"}, false, NetworkReachability::ReachableViaLocalAreaNetwork},
      {{"drinkmix", "--offline", "--online"}, true, std::nullopt},
      {{"drinkmix", "--online", "--offline"}, true, std::nullopt},
  };
  for (const Case& c : cases) {
    CliOptions options;
    const std::string line = Joined(c.args);
    const auto code = Parse(c.args, options);
    EXPECT_EQ(code.has_value(), c.stops) << line;
    // A nonzero code marks the stop as an error; the reachability left behind by a rejected line
    // is not checked.
    if (code) {
      EXPECT_NE(*code, 0) << line;
    } else {
      EXPECT_EQ(options.reachability, c.reachability) << line;
    }
  }
}

}  // namespace

// Covers the level list: level 1 when none is named, a single number, a comma list, and the word
// all. Valid levels run from 1 to 35.
TEST(CliOptions, LevelRunTakesOneLevelOrAllOfThem) {
  struct Case {
    std::vector<const char*> args;
    bool stops;
    std::vector<int> levels;
  };
  // Levels 1 to 35 in order, which is what the word all has to expand to.
  const std::vector<int> all = [] {
    std::vector<int> every;
    for (int level = 1; level <= 35; ++level) every.push_back(level);
    return every;
  }();
  // A list keeps its order and its repeats: 7,7,2 gives three runs, the first two on level 7.
  const Case cases[] = {
      {{"drinkmix", "--scene", "level"}, false, {1}},
      {{"drinkmix", "--scene", "level", "--level", "12", "--pour", "auto"}, false, {12}},
      {{"drinkmix", "--scene", "level", "--level", "all"}, false, all},
      {{"drinkmix", "--scene", "level", "--level", "35"}, false, {35}},
      {{"drinkmix", "--scene", "level", "--level", "7,7,2"}, false, {7, 7, 2}},
      {{"drinkmix", "--level", "7,"}, true, {}},
      {{"drinkmix", "--level", "7,36"}, true, {}},
      {{"drinkmix", "--level", "36"}, true, {}},
      {{"drinkmix", "--level", "0"}, true, {}},
      {{"drinkmix", "--level", "3x"}, true, {}},
      {{"drinkmix", "--pour", "hand"}, true, {}},
  };
  for (const Case& c : cases) {
    CliOptions options;
    const std::string line = Joined(c.args);
    const auto code = Parse(c.args, options);
    EXPECT_EQ(code.has_value(), c.stops) << line;
    if (!code) {
      EXPECT_EQ(options.levels, c.levels) << line;
    }
  }
  // Drawing is on unless switched off, so render has to be false after --no-render.
  CliOptions quiet;
  const char* noDrawing[] = {"drinkmix", "--headless", "--no-render"};
  ASSERT_FALSE(dm::app::ParseCli(3, const_cast<char**>(noDrawing), quiet).has_value());
  EXPECT_FALSE(quiet.render);
}

// Each of these used to start the wrong thing, or the real save folder, without a word.
TEST(CliOptions, MistakesThatWouldRunSomethingElseStopWithAnError) {
  dm::test::TempFolder folder;
  const std::string file = (folder / "a-file").string();
  // The unnamed stream closes at the end of the statement, so the file exists on disk before its
  // path is tried as a data folder.
  std::ofstream(file) << "x";
  const std::vector<std::vector<const char*>> mistakes = {
      {"drinkmix", "--scene", "levle"},
      {"drinkmix", "--scene", ""},
      {"drinkmix", "--level", "4"},
      {"drinkmix", "--scene", "game", "--level", "4"},
      {"drinkmix", "--data-dir", "/dev/null"},
      {"drinkmix", "--data-dir", file.c_str()},
      {"drinkmix", "--data-dir", ""},
  };
  for (const auto& args : mistakes) {
    CliOptions options;
    const auto code = Parse(args, options);
    ASSERT_TRUE(code.has_value()) << Joined(args);
    EXPECT_NE(*code, 0) << Joined(args);
  }
  // Neither part of this path exists yet. A missing folder is accepted, unlike a path that names a
  // file.
  const std::string fresh = (folder / "not-yet" / "there").string();
  // The accepted counterparts of the mistakes above: a new folder, an existing one, and two more
  // scene names.
  for (const std::vector<const char*>& args :
       {std::vector<const char*>{"drinkmix", "--data-dir", fresh.c_str()},
        std::vector<const char*>{"drinkmix", "--data-dir", folder.Path().c_str()},
        std::vector<const char*>{"drinkmix", "--scene", "fluid"},
        std::vector<const char*>{"drinkmix", "--scene", "customers"}}) {
    CliOptions options;
    EXPECT_FALSE(Parse(args, options).has_value()) << Joined(args);
  }
}

// 0.2 and 1.8 are accepted, while 0, a negative number, 100 and a word stop the program. Without
// the switch the scale is 1.
TEST(CliOptions, PourScaleStretchesTheAutoPlayersPourWithinReason) {
  struct Case {
    std::vector<const char*> args;
    bool stops;
    float scale;
  };
  const Case cases[] = {
      {{"drinkmix", "--scene", "level"}, false, 1.0f},    {{"drinkmix", "--pour-scale", "1.8"}, false, 1.8f},
      {{"drinkmix", "--pour-scale", "0.2"}, false, 0.2f}, {{"drinkmix", "--pour-scale", "0"}, true, 1.0f},
      {{"drinkmix", "--pour-scale", "-1"}, true, 1.0f},   {{"drinkmix", "--pour-scale", "100"}, true, 1.0f},
      {{"drinkmix", "--pour-scale", "lots"}, true, 1.0f},
  };
  for (const Case& c : cases) {
    CliOptions options;
    const std::string line = Joined(c.args);
    const auto code = Parse(c.args, options);
    EXPECT_EQ(code.has_value(), c.stops) << line;
    if (!code) {
      // 1.8 has no exact binary form, so the values are compared with a small tolerance.
      EXPECT_FLOAT_EQ(options.pourScale, c.scale) << line;
    }
  }
}

namespace {

// The mode after --autoplay is optional and means right when left out. A following word that
// starts another switch is left for that switch, but any other unknown word, such as sideways, is
// an error.
TEST(CliOptions, AutoplayPlaysRightUnlessToldWrong) {
  struct Case {
    std::vector<const char*> args;
    bool stops;
    bool autoplay;
    bool wrong;
  };
  const Case cases[] = {
      {{"drinkmix"}, false, false, false},
      {{"drinkmix", "--autoplay"}, false, true, false},
      {{"drinkmix", "--autoplay", "right"}, false, true, false},
      {{"drinkmix", "--autoplay", "wrong"}, false, true, true},
      {{"drinkmix", "--autoplay", "--headless"}, false, true, false},  // a flag after it is no mode
      {{"drinkmix", "--autoplay", "sideways"}, true, false, false},
  };
  for (const Case& c : cases) {
    CliOptions options;
    const std::string line = Joined(c.args);
    const auto code = Parse(c.args, options);
    EXPECT_EQ(code.has_value(), c.stops) << line;
    // A stopped line has nothing more to check, since its options are not used.
    if (code) continue;
    EXPECT_EQ(options.autoplay, c.autoplay) << line;
    EXPECT_EQ(options.autoplayWrong, c.wrong) << line;
  }
}

// The chosen word is stored as it was typed, and an empty string means the switch was not given.
// An unknown word stops the program, and so does the switch without a word.
TEST(CliOptions, TheAdsSwitchTakesOneOfFourOutcomes) {
  struct Case {
    std::vector<const char*> args;
    bool stops;
    const char* ads;
  };
  const Case cases[] = {
      {{"drinkmix"}, false, ""},
      {{"drinkmix", "--ads", "fill"}, false, "fill"},
      {{"drinkmix", "--ads", "nofill"}, false, "nofill"},
      {{"drinkmix", "--ads", "fail-show"}, false, "fail-show"},
      {{"drinkmix", "--ads", "slow"}, false, "slow"},
      {{"drinkmix", "--ads", "always"}, true, ""},
      {{"drinkmix", "--ads"}, true, ""},
  };
  for (const Case& c : cases) {
    CliOptions options;
    const std::string line = Joined(c.args);
    const auto code = Parse(c.args, options);
    EXPECT_EQ(code.has_value(), c.stops) << line;
    if (!code) {
      EXPECT_EQ(options.ads, c.ads) << line;
    }
  }
}

}  // namespace
