#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "core/services/audio_clips_holder.h"
#include "engine/audio/audio_source.h"
#include "engine/events/event_bus.h"
#include "engine/routine/behaviour.h"

namespace dm {

/// Background music with fades, one-shot effects and one looping "medium" effect, gated by the
/// player's sound and music switches.
class SoundManager final : public engine::Behaviour {
 public:
  static constexpr double MIN_INTERVAL = 0.1;

  [[nodiscard]] static SoundManager* instance() noexcept { return registered.Get(); }
  /// Creates the "SoundManager" template under `parent` once.
  static void InitInstance(engine::Transform* parent);

  /// Music volume at the end of a fade-in.
  float volume = 1.0f;
  float fadeInOutTimeMax = 1.0f;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void PlaySound(const std::string& name, bool loop = false, float delay = 0.0f, float volumeScale = 1.0f);
  void PlaySound(std::shared_ptr<const engine::AudioClip> clip, bool loop = false, float delay = 0.0f,
                 float volumeScale = 1.0f);
  void PlaySoundMedium(const std::string& name, bool loop = false, float volumeScale = 1.0f);
  void StopSoundMedium();
  void PlayBGMusic(const std::string& name, bool loop = true, bool overrideMode = false);
  void StopBGMusic();
  void ResumeBGMusic();
  void OnMusicChanged(const engine::EventArgs& args);

  [[nodiscard]] const std::string& bgMusicName() const noexcept { return musicName; }
  [[nodiscard]] bool fadeInning() const noexcept { return fadingIn; }
  [[nodiscard]] bool fadeOuting() const noexcept { return fadingOut; }
  /// The three channels; null when the game runs without an audio device.
  [[nodiscard]] engine::AudioSource* bgMusic() const noexcept { return music.get(); }
  [[nodiscard]] engine::AudioSource* sound() const noexcept { return effects.get(); }
  [[nodiscard]] engine::AudioSource* sound_medium() const noexcept { return medium.get(); }
  [[nodiscard]] AudioClipsHolder* audioClipHolder() const noexcept { return holder.Get(); }

 private:
  engine::Routine PlayDelayed(std::shared_ptr<const engine::AudioClip> clip, bool loop, float delay,
                              float volumeScale);
  void BeginFadeOut();

  std::unique_ptr<engine::AudioSource> music;
  std::unique_ptr<engine::AudioSource> effects;
  std::unique_ptr<engine::AudioSource> medium;
  engine::Ref<AudioClipsHolder> holder;
  std::unordered_map<const engine::AudioClip*, double> _startTimes;
  std::string musicName;
  bool fadingIn = false;
  bool fadingOut = false;
  float fadeInOutTime = 0.0f;
  float fadeOutFrom = 0.0f;
  engine::SubscriptionId musicSubscription{};
  static inline engine::Ref<SoundManager> registered;
};

}  // namespace dm
