/*
 * Registers two builders that fill a new root object: one adds the sound manager at the music
 * volume, the other loads a clip for each entry of kSoundNames.
 */
#include "core/services/sound_templates.h"

#include "core/services/audio_clips_holder.h"
#include "core/services/sound_manager.h"
#include "core/services/sound_names.h"
#include "engine/audio/audio_clip_store.h"
#include "engine/resources/resources.h"
#include "engine/scene/world.h"

namespace dm {
namespace {
constexpr float kMusicVolume = 0.6f;  // music sits under the effects
}

void RegisterSoundTemplates(engine::Resources& resources) {
  resources.Register("SoundManager", [](engine::GameObject& root) {
    root.AddComponent<SoundManager>().volume = kMusicVolume;
  });
  resources.Register("MainSound", [](engine::GameObject& root) {
    auto& holder = root.AddComponent<AudioClipsHolder>();
    // Without a clip store the holder is still added, with an empty list.
    engine::AudioClipStore* store = root.world().audioClips();
    if (!store) return;
    // Clips are appended in the order of kSoundNames, so both share the same indices.
    for (const std::string_view name : kSoundNames)
      holder.soundList.push_back(store->Load("Sounds/" + std::string(name)));
  });
}

}  // namespace dm
