#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"

#include <memory>
#include <string_view>

namespace engine {

/// One logical channel as the game sees it: a main clip (optionally looping) plus one-shots on top.
/// Lives on the main thread and must not outlive its AudioDevice.
class AudioSource {
 public:
  /// Takes a main channel of `device` for as long as the source lives.
  explicit AudioSource(AudioDevice& device);
  /// Silences the clip and the one-shots and gives the channel back.
  ~AudioSource();
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  /// Sets the main clip; a different clip stops whatever the source was playing.
  void SetClip(std::shared_ptr<const AudioClip> clip) noexcept;
  /// The main clip, null when none is set.
  [[nodiscard]] const std::shared_ptr<const AudioClip>& Clip() const noexcept { return clip_; }
  /// Whether Play repeats the clip; takes effect at the next Play.
  void SetLoop(bool loop) noexcept { loop_ = loop; }
  /// The loop flag.
  [[nodiscard]] bool Loop() const noexcept { return loop_; }
  /// Sets the volume (clamped to 0..1); applies at once to the clip and one-shots already playing.
  void SetVolume(float volume) noexcept;
  /// The volume, 0..1.
  [[nodiscard]] float Volume() const noexcept { return volume_; }

  /// Starts the main clip from its beginning, replacing what it played; nothing without a clip.
  void Play() noexcept;
  /// Stops the main clip and this source's one-shots.
  void Stop() noexcept;
  /// True while the main clip sounds; a non-looping clip stops by itself at its end.
  [[nodiscard]] bool IsPlaying() const noexcept;
  /// Plays `clip` once on top of the main clip at Volume() * volumeScale; nothing for a null clip.
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f) noexcept;
  /// Number of this source's one-shots still sounding.
  [[nodiscard]] int PlayingOneShotCount() const noexcept;

  /// Play calls that started a clip.
  [[nodiscard]] int PlayCount() const noexcept { return playCount_; }
  /// One-shots started.
  [[nodiscard]] int OneShotCount() const noexcept { return oneShotCount_; }
  /// Name of the clip most recently started by Play or PlayOneShot; empty before the first.
  [[nodiscard]] std::string_view LastStartedClipName() const noexcept;

 private:
  AudioDevice& device_;
  int channel_;
  std::shared_ptr<const AudioClip> clip_;
  std::shared_ptr<const AudioClip> lastStartedClip_;
  float volume_ = 1.0f;
  bool loop_ = false;
  int playCount_ = 0;
  int oneShotCount_ = 0;
};

}  // namespace engine
