#include "engine/audio/audio_clip_store.h"

#include "engine/audio/audio_device.h"

namespace engine {

AudioClipStore::AudioClipStore(AudioDevice& audioDevice, std::filesystem::path assetsRoot)
    : device(audioDevice), root(std::move(assetsRoot)) {}

std::shared_ptr<const AudioClip> AudioClipStore::Load(std::string_view path) {
  if (const auto found = cache.find(path); found != cache.end()) return found->second;
  // Paths come from our own code and data; refuse anything that could step outside the assets folder.
  if (path.empty() || path.find("..") != std::string_view::npos || path.front() == '/') return nullptr;
  std::filesystem::path file = root / std::filesystem::path(path);
  file += ".wav";
  std::shared_ptr<const AudioClip> clip;
  if (std::filesystem::exists(file)) clip = device.LoadClip(file);
  // A missing clip is remembered too, so a bad name costs one look at the disk.
  cache.emplace(std::string(path), clip);
  return clip;
}

}  // namespace engine
