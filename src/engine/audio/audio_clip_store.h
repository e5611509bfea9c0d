#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace engine {

class AudioDevice;

/// Sound assets by resource path ("Musics/Music", "Sounds/Coin"), loaded once and shared.
class AudioClipStore {
 public:
  AudioClipStore(AudioDevice& device, std::filesystem::path assetsRoot);

  /// The clip at `path` (a .wav under the assets root), or null when there is none.
  [[nodiscard]] std::shared_ptr<const AudioClip> Load(std::string_view path);

 private:
  AudioDevice& device;
  std::filesystem::path root;
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> cache;
};

}  // namespace engine
