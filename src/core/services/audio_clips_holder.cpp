#include "core/services/audio_clips_holder.h"

namespace dm {

void AudioClipsHolder::Start() {
  audioPool.clear();
  for (const auto& clip : soundList) {
    if (clip) audioPool[clip->Name()] = clip;
  }
  for (std::size_t i = 0; i < kSoundCount; ++i) byId[i] = Find(std::string(kSoundNames[i]));
}

std::shared_ptr<const engine::AudioClip> AudioClipsHolder::Find(const std::string& name) const {
  const auto found = audioPool.find(name);
  return found == audioPool.end() ? nullptr : found->second;
}

}  // namespace dm
