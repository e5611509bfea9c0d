// Checks the sounds the build synthesises into the asset folder: present, loadable, audible, short and clean.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

// Selects the checks for a sound. `Music` must last 16 to 30 s and the other kinds 0.1 to 3 s;
// `Loop` and `Music` must also join end to start without a jump.
enum class Kind { Effect, Loop, Music };

struct Asset {
  const char* path;  // under the asset folder, without ".wav"
  Kind kind;
};

// Three of the tests walk this table, so a new entry is covered by them at once. The last part of
// the path is also the name the loaded clip must have.
constexpr Asset kAssets[] = {
    {"Sounds/Button", Kind::Effect},        {"Sounds/Coin", Kind::Effect},
    {"Sounds/GetReward", Kind::Effect},     {"Sounds/RateStar", Kind::Effect},
    {"Sounds/Win", Kind::Effect},           {"Sounds/Lose", Kind::Effect},
    {"Sounds/FillWater", Kind::Loop},       {"Sounds/Shake", Kind::Loop},
    {"Sounds/Drinking", Kind::Loop},        {"Sounds/ToppingTop", Kind::Effect},
    {"Sounds/ToppingBottom", Kind::Effect}, {"Sounds/Knocking", Kind::Effect},
    {"Sounds/OpenDoor", Kind::Effect},      {"Sounds/CloseDoor", Kind::Effect},
    {"Sounds/CatTalk", Kind::Effect},       {"Sounds/Talking", Kind::Effect},
    {"Sounds/Burp", Kind::Effect},          {"Sounds/Confetti", Kind::Effect},
    {"Sounds/CatCry", Kind::Effect},        {"Sounds/MonsterRoar", Kind::Effect},
    {"Musics/Music", Kind::Music},
};

// `CrossingRate` turns seconds into sample indices with the same 44100 and one sample per frame,
// so it holds only for clips loaded in this format.
constexpr AudioFormat kMono{44100, 1};
constexpr float kFullScale = 32767.0f;

// `DM_ASSETS_DIR` is a macro that has to be defined when compiling and gives the asset folder.
std::filesystem::path AssetPath(const Asset& asset) {
  return std::filesystem::path(DM_ASSETS_DIR) / (std::string(asset.path) + ".wav");
}

// The file exactly as written: mono at the mixer rate needs no conversion.
std::shared_ptr<const AudioClip> LoadMono(const Asset& asset) {
  // This takes no `AudioDevice`, so the tests that only look at samples open none.
  return LoadWavClip(AssetPath(asset), kMono, false);
}

// Takes a fraction of full scale: 0.708 gives about -3. Silence gives minus infinity, which fails
// both level checks below.
float DecibelsOf(float level) {
  return 20.0f * std::log10(level);
}

// Zero crossings per second over [from, to) seconds: a rough pitch for tonal clips.
float CrossingRate(const AudioClip& clip, float from, float to) {
  const auto samples = clip.Samples();
  const auto first = static_cast<std::size_t>(from * 44100.0f);
  // A window reaching past the end of the clip is cut short here, but the division below still
  // uses the full span, so windows should lie inside the clip.
  const auto last = std::min(samples.size(), static_cast<std::size_t>(to * 44100.0f));
  // Zero counts as not negative, so a run of zero samples adds no crossings.
  int crossings = 0;
  for (std::size_t i = first + 1; i < last; ++i)
    crossings += (samples[i - 1] < 0) != (samples[i] < 0) ? 1 : 0;
  // A wave crosses zero twice per cycle, hence the halving: 88 crossings in 0.1 s give 440.
  return static_cast<float>(crossings) / 2.0f / (to - from);
}

TEST(SoundAssets, EveryClipLoadsPlayableAudibleAndOfItsLength) {
  AudioDevice device(AudioDeviceDef{.driverName = "dummy"});
  ASSERT_TRUE(device.IsOpen());
  for (const Asset& asset : kAssets) {
    SCOPED_TRACE(asset.path);
    const auto playable = device.LoadClip(AssetPath(asset));
    ASSERT_NE(playable, nullptr);
    EXPECT_NE(playable->Chunk(), nullptr);
    EXPECT_EQ(playable->Name(), AssetPath(asset).stem().string());

    // The levels are measured on the mono file, not on `playable`, so that conversion to the
    // mixer's format cannot shift them.
    const auto clip = LoadMono(asset);
    ASSERT_NE(clip, nullptr);
    // Squares of 16-bit samples over 30 s can add up to about 1.4e15, far beyond an int but still
    // exact in a double.
    double energy = 0.0;
    int peak = 0;
    for (const std::int16_t sample : clip->Samples()) {
      peak = std::max(peak, std::abs(static_cast<int>(sample)));
      energy += static_cast<double>(sample) * sample;
    }
    const auto rms = static_cast<float>(std::sqrt(energy / static_cast<double>(clip->Samples().size())));
    // A peak of -3 dB is about 0.71 of full scale; the tolerance allows roughly 0.67 to 0.75.
    EXPECT_NEAR(DecibelsOf(static_cast<float>(peak) / kFullScale), -3.0f, 0.5f) << "peak level";
    // -36 dB is an RMS of about 519. Silence counts in the average, so one loud click in an
    // otherwise empty clip stays below it even with the right peak.
    EXPECT_GT(DecibelsOf(rms / kFullScale), -36.0f) << "a clip must be more than a click";
    if (asset.kind == Kind::Music) {
      EXPECT_GE(clip->LengthSeconds(), 16.0);
      EXPECT_LE(clip->LengthSeconds(), 30.0);
    } else {
      EXPECT_GE(clip->LengthSeconds(), 0.1);
      EXPECT_LE(clip->LengthSeconds(), 3.0);
    }
  }
}

TEST(SoundAssets, EdgesAreSilentAndLoopsJoinWithoutAJump) {
  // 1% of full scale, truncated to 327.
  constexpr int kNearZero = static_cast<int>(0.01f * kFullScale);
  for (const Asset& asset : kAssets) {
    SCOPED_TRACE(asset.path);
    const auto clip = LoadMono(asset);
    ASSERT_NE(clip, nullptr);
    const auto samples = clip->Samples();
    const int first = samples.front();
    const int last = samples.back();
    EXPECT_LE(std::abs(first), kNearZero) << "starts with a click";
    EXPECT_LE(std::abs(last), kNearZero) << "ends with a click";
    // This is stricter than the two edge checks: ends at +300 and -300 pass both of them, yet jump
    // by 600.
    if (asset.kind != Kind::Effect) {
      // Played in a loop, the last sample is followed by the first.
      EXPECT_LE(std::abs(last - first), kNearZero) << "the loop point jumps";
    }
  }
}

TEST(SoundAssets, EveryNameHasItsOwnSound) {
  // Keyed by the complete sample data, so only sounds that are identical sample for sample
  // collide.
  std::map<std::vector<std::int16_t>, std::string> seen;
  for (const Asset& asset : kAssets) {
    const auto clip = LoadMono(asset);
    ASSERT_NE(clip, nullptr) << asset.path;
    // Copied because the clip is released at the end of each round, while the map keeps its keys.
    const std::vector<std::int16_t> samples(clip->Samples().begin(), clip->Samples().end());
    // When the insertion fails, `where` points to the earlier entry, which gives the message the
    // other sound's name.
    const auto [where, inserted] = seen.emplace(samples, asset.path);
    EXPECT_TRUE(inserted) << asset.path << " sounds exactly like " << where->second;
  }
}

TEST(SoundAssets, MelodicCuesMoveTheWayTheirMomentsDo) {
  // `LoadMono` reads only the path, so the kind given here has no effect.
  const auto load = [](const char* path) { return LoadMono(Asset{path, Kind::Effect}); };
  const auto coin = load("Sounds/Coin");
  const auto win = load("Sounds/Win");
  const auto lose = load("Sounds/Lose");
  const auto toppingTop = load("Sounds/ToppingTop");
  const auto toppingBottom = load("Sounds/ToppingBottom");
  // All five are dereferenced below, so a missing file has to end the test here.
  ASSERT_TRUE(coin && win && lose && toppingTop && toppingBottom);

  // The stretch from 0.07 to 0.1 s is left out, so the two readings stay apart.
  EXPECT_LT(CrossingRate(*coin, 0.01f, 0.07f), CrossingRate(*coin, 0.1f, 0.3f)) << "the coin chime steps up";
  EXPECT_GT(CrossingRate(*lose, 0.05f, 0.3f), CrossingRate(*lose, 0.5f, 0.9f)) << "the lose cue falls";
  // Compares four notes in neighbouring pairs, 0.11 s apart. Each window begins 10 ms into its
  // note and ends 20 ms before the next: for note 1, 0.01 to 0.09 s against 0.12 to 0.20 s.
  for (int note = 1; note < 4; ++note) {
    const float previous = 0.11f * static_cast<float>(note - 1);
    const float current = 0.11f * static_cast<float>(note);
    EXPECT_LT(CrossingRate(*win, previous + 0.01f, previous + 0.09f),
              CrossingRate(*win, current + 0.01f, current + 0.09f))
        << "the win arpeggio rises at note " << note;
  }
  EXPECT_GT(CrossingRate(*toppingTop, 0.0f, 0.1f), CrossingRate(*toppingBottom, 0.0f, 0.1f))
      << "a topping on top plops higher than one at the bottom";
}

}  // namespace
}  // namespace engine
