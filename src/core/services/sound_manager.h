#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/services/audio_clips_holder.h"
#include "core/services/sound_service.h"
#include "engine/audio/audio_source.h"
#include "engine/events/event_bus.h"
#include "engine/routine/behaviour.h"

namespace dm {

/// Background music with fades, one-shot effects and one looping "medium" effect, gated by the
/// player's sound and music switches. Call sites reach it through Sounds().
class SoundManager final : public engine::Behaviour, public SoundService {
 public:
  static constexpr double MIN_INTERVAL = 0.1;

  /// The registered manager, or null; never creates one.
  [[nodiscard]] static SoundManager* Existing() noexcept { return registered.Get(); }
  /// Creates the "SoundManager" template under `parent` once.
  static void InitInstance(engine::Transform* parent);

  /// Music volume at the end of a fade-in.
  float volume = 1.0f;
  float fadeInOutTimeMax = 1.0f;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void PlaySound(SoundId sound, bool loop = false, float delay = 0.0f, float volumeScale = 1.0f) override;
  /// By a clip name from data; a name the game does not have logs once and plays nothing.
  void PlaySound(const std::string& name, bool loop = false, float delay = 0.0f, float volumeScale = 1.0f);
  void PlaySound(std::shared_ptr<const engine::AudioClip> clip, bool loop = false, float delay = 0.0f,
                 float volumeScale = 1.0f);
  void PlaySoundMedium(SoundId sound, bool loop = false, float volumeScale = 1.0f) override;
  /// By a clip name from data; see PlaySound(name).
  void PlaySoundMedium(const std::string& name, bool loop = false, float volumeScale = 1.0f);
  void StopSoundMedium() override;
  void PlayBGMusic(const std::string& name, bool loop = true, bool overrideMode = false) override;
  void StopBGMusic() override;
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
  /// The clip of `id`; a clip missing from the holder logs once.
  [[nodiscard]] std::shared_ptr<const engine::AudioClip> ClipOf(SoundId sound);
  /// The id named `name`; an unknown name logs once.
  [[nodiscard]] std::optional<SoundId> IdOf(const std::string& name);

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
  std::unordered_set<std::string> reportedNames;  // unknown names and missing clips, each logged once
  static inline engine::Ref<SoundManager> registered;
};

}  // namespace dm
