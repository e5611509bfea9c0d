#pragma once

#include <string>

#include "core/services/sound_names.h"

namespace dm {

/// What the game asks of its sound: effects by id, the one looping medium effect and the music.
/// Reached through Sounds(), which never gives null: without a sound manager every call is silent.
class SoundService {
 public:
  virtual ~SoundService() = default;

  /// An effect on the effect channel; `delay` > 0 waits that long in real time first.
  virtual void PlaySound(SoundId sound, bool loop = false, float delay = 0.0f, float volumeScale = 1.0f) = 0;
  /// An effect on the medium channel; a looping one replaces what it played.
  virtual void PlaySoundMedium(SoundId sound, bool loop = false, float volumeScale = 1.0f) = 0;
  /// Stops the medium channel.
  virtual void StopSoundMedium() = 0;
  /// Sets and fades in the music "Musics/<name>".
  virtual void PlayBGMusic(const std::string& name, bool loop = true, bool overrideMode = false) = 0;
  /// Fades the music out.
  virtual void StopBGMusic() = 0;
};

/// The world's sound manager, or a service that plays nothing when there is none.
[[nodiscard]] SoundService& Sounds() noexcept;

}  // namespace dm
