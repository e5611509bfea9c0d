#include "core/services/audio_clips_holder.h"

#include "engine/core/log.h"

namespace dm {

void AudioClipsHolder::Start() {
  audioPool.clear();
  for (const auto& clip : soundList) {
    if (clip) audioPool[clip->Name()] = clip;
  }
  indexed = true;
  for (std::size_t i = 0; i < kSoundCount; ++i) byId[i] = Find(std::string(kSoundNames[i]));
}

std::shared_ptr<const engine::AudioClip> AudioClipsHolder::Find(const std::string& name) const {
  const auto found = audioPool.find(name);
  if (found != audioPool.end()) return found->second;
  // Before the index is built every name is unknown; a misspelt one would otherwise play nothing silently.
  if (indexed && reportedUnknown.insert(name).second) {
    engine::log::Warn("sound", "no sound named '{}'; add its clip to the sound list or fix the name", name);
  }
  return nullptr;
}

}  // namespace dm
