#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/services/sound_names.h"
#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"

namespace dm {

/// The game's effect clips by name; the index is built when the holder starts.
class AudioClipsHolder final : public engine::Component {
 public:
  std::vector<std::shared_ptr<const engine::AudioClip>> soundList;
  std::unordered_map<std::string, std::shared_ptr<const engine::AudioClip>> audioPool;

  void Start() override;
  /// The clip named `name`, or null; an unknown name is logged the first time it is asked for.
  [[nodiscard]] std::shared_ptr<const engine::AudioClip> Find(const std::string& name) const;
  /// The clip of `id`, or null; no lookup by name.
  [[nodiscard]] std::shared_ptr<const engine::AudioClip> Find(SoundId sound) const {
    return byId[static_cast<std::size_t>(sound)];
  }

 private:
  bool indexed = false;
  mutable std::unordered_set<std::string> reportedUnknown;
  std::array<std::shared_ptr<const engine::AudioClip>, kSoundCount> byId{};
};

}  // namespace dm
