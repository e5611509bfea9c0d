// Synthesises every sound of the game into OUTDIR/Sounds/<Name>.wav and the music into
// OUTDIR/Musics/Music.wav.
#include "dsp.h"
#include "effects.h"
#include "music.h"
#include "wav_file.h"

#include "core/services/sound_names.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace {

constexpr float kPeakLevel = 0.708f;  // -3 dBFS leaves room for clips that overlap in the mixer

bool WriteClip(const std::filesystem::path& path, dm::synth::Track track, dm::synth::LoopStart loopStart) {
  if (dm::synth::WriteMonoWav(path, dm::synth::Finish(std::move(track), kPeakLevel, loopStart),
                              dm::synth::kSampleRate)) {
    return true;
  }
  std::fprintf(stderr, "[sound_synth] cannot write %s\n", path.c_str());
  return false;
}

// The game's sound list is the one home of the names: each needs a recipe here, or the build says which.
bool EveryGameSoundHasARecipe() {
  const std::span<const dm::synth::Recipe> recipes = dm::synth::EffectRecipes();
  bool complete = true;
  for (const std::string_view name : dm::kSoundNames) {
    const bool found = std::any_of(recipes.begin(), recipes.end(),
                                   [name](const dm::synth::Recipe& recipe) { return recipe.name == name; });
    if (!found) {
      std::fprintf(stderr, "[sound_synth] no recipe for the game sound \"%.*s\"; add one to effects.cpp\n",
                   static_cast<int>(name.size()), name.data());
      complete = false;
    }
  }
  return complete;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sound_synth OUTDIR\n");
    return 2;
  }
  if (!EveryGameSoundHasARecipe()) return 1;
  const std::filesystem::path outDir(argv[1]);
  std::error_code error;
  std::filesystem::create_directories(outDir / "Sounds", error);
  std::filesystem::create_directories(outDir / "Musics", error);
  if (error) {
    std::fprintf(stderr, "[sound_synth] cannot create folders under %s: %s\n", outDir.c_str(),
                 error.message().c_str());
    return 1;
  }
  bool allWritten = true;
  for (const dm::synth::Recipe& recipe : dm::synth::EffectRecipes()) {
    const auto path = outDir / "Sounds" / (std::string(recipe.name) + ".wav");
    allWritten &= WriteClip(path, recipe.render(), dm::synth::LoopStart::QuietZeroCrossing);
  }
  // The tune must start on its downbeat, so its loop point stays where it was written.
  allWritten &=
      WriteClip(outDir / "Musics" / "Music.wav", dm::synth::RenderMusic(), dm::synth::LoopStart::AsWritten);
  return allWritten ? 0 : 1;
}
