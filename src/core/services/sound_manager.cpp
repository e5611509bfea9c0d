/*
 * Plays effects and background music on separate audio sources and drops requests the player has
 * switched off. A name is turned into an id, the id into a clip from the holder, and the clip is
 * then played; an unknown name or a missing clip ends in silence. Music starts and stops through
 * fade flags, which Update carries out frame by frame. Start loads the holder, so ids find no clip
 * before it has run. Without an audio device the sources stay null and each playback path checks
 * for that.
 */
#include "core/services/sound_manager.h"

#include <algorithm>

#include "core/progress/user_config.h"
#include "core/services/event_variables.h"
#include "engine/audio/audio_clip_store.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/scene/world.h"

namespace dm {

void SoundManager::InitInstance(engine::Transform* parent) {
  if (registered) return;
  engine::World& world = engine::World::Current();
  const engine::Template* source = world.resources().Load("SoundManager");
  if (!source) return;
  engine::GameObject& created = world.resources().Instantiate(*source, parent);
  if (SoundManager* manager = created.GetComponent<SoundManager>()) registered = manager;
}

void SoundManager::Awake() {
  // The first manager to wake keeps the registration; a later one leaves it alone.
  if (!registered) registered = this;
  if (engine::AudioDevice* device = world().audio()) {
    music = std::make_unique<engine::AudioSource>(*device);
    effects = std::make_unique<engine::AudioSource>(*device);
    medium = std::make_unique<engine::AudioSource>(*device);
  }
}

void SoundManager::Start() {
  _startTimes.clear();
  // The handler holds a weak link instead of this, so an event that arrives after the manager is
  // destroyed does nothing.
  engine::Ref<SoundManager> self(this);
  musicSubscription =
      world().events().Subscribe(*this, EventVariables::ChangeMusic, [self](const engine::EventArgs& args) {
        if (SoundManager* manager = self.Get()) manager->OnMusicChanged(args);
      });
  if (const engine::Template* clips = world().resources().Load("MainSound")) {
    engine::GameObject& created = world().resources().Instantiate(*clips, &transform());
    holder = created.GetComponent<AudioClipsHolder>();
  }
}

void SoundManager::OnDestroy() {
  world().events().Unsubscribe(musicSubscription);
  // Another manager being destroyed must not clear the registered one.
  if (registered.Get() == this) registered.Reset();
}

std::optional<SoundId> SoundManager::IdOf(const std::string& name) {
  const std::optional<SoundId> named = SoundIdNamed(name);
  // insert reports true only for a new entry, which limits the warning to the first request; known
  // names never enter the set.
  if (!named && reportedNames.insert(name).second)
    engine::log::Warn("sound", "no sound named '{}'; use one of the names in sound_names.h", name);
  return named;
}

std::shared_ptr<const engine::AudioClip> SoundManager::ClipOf(SoundId sound) {
  const AudioClipsHolder* clips = holder.Get();
  std::shared_ptr<const engine::AudioClip> clip = clips ? clips->Find(sound) : nullptr;
  // Without a device the holder is empty on purpose; with one, a missing clip is a build fault.
  if (!clip && clips && world().audio() && reportedNames.insert(std::string(SoundName(sound))).second)
    engine::log::Warn("sound", "clip Sounds/{} is missing from MainSound; it plays nothing",
                      SoundName(sound));
  return clip;
}

void SoundManager::PlaySound(SoundId sound, bool loop, float delay, float volumeScale) {
  std::shared_ptr<const engine::AudioClip> clip = ClipOf(sound);
  if (!clip) return;
  PlaySound(std::move(clip), loop, delay, volumeScale);
}

void SoundManager::PlaySound(const std::string& name, bool loop, float delay, float volumeScale) {
  if (const std::optional<SoundId> named = IdOf(name)) PlaySound(*named, loop, delay, volumeScale);
}

void SoundManager::PlaySound(std::shared_ptr<const engine::AudioClip> clip, bool loop, float delay,
                             float volumeScale) {
  if (!UserConfig::Instance().Sound() || !clip) return;
  if (effects) effects->SetLoop(loop);
  if (delay > 0.0f) {
    // The interval test below is left to the moment of playing: PlayDelayed calls back with delay
    // 0, so the second pass goes straight on to it.
    StartRoutine(PlayDelayed(std::move(clip), loop, delay, volumeScale));
    return;
  }
  const double now = world().time().unscaledTime;
  const auto last = _startTimes.find(clip.get());
  // Measured per clip from the last accepted start, since a dropped request does not update the
  // time. After a start at 2.00 s, a request at 2.08 s is dropped, while one at 2.16 s plays
  // because 0.16 s exceeds MIN_INTERVAL.
  if (last != _startTimes.end() && now - last->second <= MIN_INTERVAL + engine::kTimeEpsilon) return;
  _startTimes[clip.get()] = now;
  if (!effects) return;
  if (loop) {
    effects->SetClip(clip);
    effects->Play();
  } else {
    effects->PlayOneShot(clip, volumeScale);
  }
}

// Real time, so a paused game still hears its delayed effects; the switch is checked again on play.
engine::Routine SoundManager::PlayDelayed(std::shared_ptr<const engine::AudioClip> clip, bool loop,
                                          float delay, float volumeScale) {
  co_await engine::WaitRealtime(delay);
  PlaySound(std::move(clip), loop, 0.0f, volumeScale);
}

void SoundManager::PlaySoundMedium(const std::string& name, bool loop, float volumeScale) {
  if (const std::optional<SoundId> named = IdOf(name)) PlaySoundMedium(*named, loop, volumeScale);
}

void SoundManager::PlaySoundMedium(SoundId sound, bool loop, float volumeScale) {
  std::shared_ptr<const engine::AudioClip> clip = ClipOf(sound);
  // This channel has no minimum interval, so repeated one-shot requests are all passed on.
  if (!clip || !UserConfig::Instance().Sound() || !medium) return;
  medium->SetLoop(loop);
  if (loop) {
    // A loop plays as the source's own clip, so its scale has to be set as the source volume; a
    // one-shot takes its scale with the call.
    medium->SetVolume(volumeScale);
    medium->SetClip(std::move(clip));
    medium->Play();
  } else {
    medium->PlayOneShot(std::move(clip), volumeScale);
  }
}

void SoundManager::StopSoundMedium() {
  if (!medium) return;
  medium->SetLoop(false);
  medium->SetClip(nullptr);
  medium->Stop();
}

void SoundManager::PlayBGMusic(const std::string& name, bool loop,
                               bool /*overrideMode: no playlist to stop*/) {
  bool start = false;
  if (name != musicName) {
    engine::AudioClipStore* store = world().audioClips();
    // The clip is set even while music is switched off, so a later resume under the same name
    // finds it ready.
    if (music) music->SetClip(store ? store->Load("Musics/" + name) : nullptr);
    start = true;
  } else {
    // A repeated request for the track already playing leaves it running and only updates its loop
    // setting.
    start = music && !music->IsPlaying();
  }
  // Cancelling a fade-out forces a start even for the same track, which then fades in again from
  // silence.
  if (fadingOut) {
    fadingOut = false;
    fadeInOutTime = 0.0f;
    start = true;
  }
  musicName = name;
  if (music) music->SetLoop(loop);
  // The switch is read here, so a ChangeMusic event carrying true starts music only if the setting
  // was changed before the event was sent.
  if (start && UserConfig::Instance().Music() && music && music->Clip()) {
    music->SetVolume(0.0f);
    music->Play();
    fadingIn = true;
    fadeInOutTime = 0.0f;
  }
}

void SoundManager::BeginFadeOut() {
  // At most one fade flag is set at a time: this clears fadingIn, and PlayBGMusic clears fadingOut
  // before it sets fadingIn.
  fadingIn = false;
  fadingOut = true;
  fadeInOutTime = 0.0f;
  // Starting from the current volume avoids a jump when a fade-in is interrupted: at 0.4 on the
  // way to 1.0, the music falls from 0.4.
  fadeOutFrom = music ? music->Volume() : volume;
}

void SoundManager::StopBGMusic() {
  // A second stop during a fade-out is ignored, as it would restart the timer and prolong the
  // fade.
  if (!fadingOut && music && music->IsPlaying()) BeginFadeOut();
}

// The running fade-out is left for PlayBGMusic to cancel: it then restarts the music with a fade-in
// instead of leaving it stuck at the volume the fade had reached.
void SoundManager::ResumeBGMusic() {
  PlayBGMusic(musicName, music ? music->Loop() : true, true);
}

void SoundManager::OnMusicChanged(const engine::EventArgs& args) {
  if (args.DataAsBool()) {
    ResumeBGMusic();
  } else {
    StopBGMusic();
  }
}

// Both fades run on the scaled frame time and reach their end volume exactly at fadeInOutTimeMax.
void SoundManager::Update() {
  if (!music || (!fadingIn && !fadingOut)) return;
  fadeInOutTime += world().time().deltaTime;
  // With fadeInOutTimeMax at 2 and 0.5 s elapsed, progress is 0.25: a fade-out from 0.8 is at 0.6,
  // and a fade-in to 0.8 is at 0.2. A maximum of zero or less finishes the fade on this update and
  // avoids the division.
  const float progress = fadeInOutTimeMax > 0.0f ? std::min(fadeInOutTime / fadeInOutTimeMax, 1.0f) : 1.0f;
  if (fadingOut) {
    music->SetVolume(fadeOutFrom * (1.0f - progress));
    if (progress >= 1.0f) {
      music->SetVolume(0.0f);
      music->Stop();
      fadingOut = false;
    }
    return;
  }
  music->SetVolume(volume * progress);
  if (progress >= 1.0f) {
    music->SetVolume(volume);
    fadingIn = false;
  }
}

}  // namespace dm
