/*
 * Plays clips on SDL_mixer channels and keeps its own state for each, so callers can go on
 * unchanged when no audio output opens. The first oneShotChannelCount_ entries of channels_ are a
 * fixed pool for one-shots; the entries after them are lent to sources and grow on demand. An
 * index means the same channel here and in the mixer. Start and Halt change what a channel plays,
 * and IsSounding asks the mixer or, without one, the clock. Each one-shot records its source's
 * channel, through which volume changes, stops and counts find it.
 */
#include "engine/audio/audio_device.h"
#include "engine/core/log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <utility>

namespace engine {
namespace {

constexpr int kFrameRate = 44100;
constexpr int kChannelCount = 2;

bool IsDummyDriver() noexcept {
  const char* driver = SDL_GetCurrentAudioDriver();
  // SDL returns null while no audio driver is running, and strcmp must not see that.
  return driver != nullptr && std::strcmp(driver, "dummy") == 0;
}

}  // namespace

AudioDevice::AudioDevice(const AudioDeviceDef& def)
    : format_{kFrameRate, kChannelCount}, oneShotChannelCount_(def.oneShotChannelCount) {
  assert(def.oneShotChannelCount > 0 && "AudioDeviceDef: one-shots need at least one channel");
  assert(def.bufferFrames > 0 && "AudioDeviceDef: bufferFrames must be positive");
  // Sized before OpenMixer, which allocates as many mixer channels as there are entries. The
  // entries exist even if opening fails.
  channels_.resize(static_cast<std::size_t>(oneShotChannelCount_));
  OpenMixer(def);
}

void AudioDevice::OpenMixer(const AudioDeviceDef& def) {
  const bool forcedDriver = !def.driverName.empty();
  // Override priority lets the requested driver win over the environment variable of the same
  // purpose.
  if (forcedDriver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, def.driverName.c_str(), SDL_HINT_OVERRIDE);
  subsystemUp_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  // The override only matters while the subsystem starts; later users see the environment again.
  if (forcedDriver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (!subsystemUp_) {
    engine::log::Warn("audio", "no audio output ({}); the game runs silent", SDL_GetError());
    return;
  }
  assert(Mix_QuerySpec(nullptr, nullptr, nullptr) == 0 &&
         "AudioDevice: only one device may be open at a time");
  // The final 0 allows no format changes: SDL converts for hardware that differs, so the mixer
  // keeps the layout that clips are converted to.
  if (Mix_OpenAudioDevice(kFrameRate, AUDIO_S16SYS, kChannelCount, def.bufferFrames, nullptr, 0) != 0) {
    engine::log::Warn("audio", "cannot open the mixer ({}); the game runs silent", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Cleared so that the destructor does not quit the audio subsystem a second time.
    subsystemUp_ = false;
    return;
  }
  mixerOpen_ = true;
  Mix_AllocateChannels(static_cast<int>(channels_.size()));
}

AudioDevice::~AudioDevice() {
  assert(std::none_of(channels_.begin(), channels_.end(),
                      [](const ChannelState& state) { return state.taken; }) &&
         "AudioDevice destroyed while an AudioSource still uses it");
  if (mixerOpen_) {
    // Silences all channels before their clips, and the samples being mixed, can be freed.
    Mix_HaltChannel(-1);
    channels_.clear();  // frees clips whose last owner was a channel while the mixer is still open
    // Closing joins SDL's audio thread, which first sleeps two buffers long to drain; the dummy
    // driver drains nothing, and at exit the OS takes the device back anyway.
    if (leaveOpenAtExit_ && IsDummyDriver()) return;
    Mix_CloseAudio();
  }
  if (subsystemUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::SetPaused(bool paused) noexcept {
  if (paused == paused_) return;
  paused_ = paused;
  if (!mixerOpen_) return;
  if (paused) {
    Mix_Pause(-1);
  } else {
    Mix_Resume(-1);
  }
}

std::shared_ptr<const AudioClip> AudioDevice::LoadClip(const std::filesystem::path& path) const {
  // Passing mixerOpen_ means a chunk is requested only when there is a mixer to play it.
  return LoadWavClip(path, format_, mixerOpen_);
}

std::shared_ptr<const AudioClip> AudioDevice::MakeClip(std::string name,
                                                       std::span<const std::int16_t> samples, int frameRate,
                                                       int channelCount) const {
  return ConvertPcmClip(std::move(name), samples, frameRate, channelCount, format_, mixerOpen_);
}

int AudioDevice::AcquireSourceChannel() {
  // Source channels start after the pool: with 8 one-shot channels the first source gets 8, the
  // next 9, and a released 8 is handed out again before the list grows.
  const auto firstMain = channels_.begin() + oneShotChannelCount_;
  auto freeChannel =
      std::find_if(firstMain, channels_.end(), [](const ChannelState& state) { return !state.taken; });
  if (freeChannel == channels_.end()) {
    channels_.emplace_back();
    // Growing the vector invalidates iterators, so this one is taken afresh. References to channel
    // states must not be held across this call either.
    freeChannel = channels_.end() - 1;
    if (mixerOpen_) Mix_AllocateChannels(static_cast<int>(channels_.size()));
  }
  freeChannel->taken = true;
  return static_cast<int>(freeChannel - channels_.begin());
}

void AudioDevice::ReleaseSourceChannel(int channel) noexcept {
  assert(channel >= oneShotChannelCount_ && channel < static_cast<int>(channels_.size()) &&
         channels_[static_cast<std::size_t>(channel)].taken &&
         "AudioDevice: releasing a channel nobody owns");
  Halt(channel);
  // The index may soon belong to another source, which would otherwise control and count the
  // one-shots left by this one.
  StopOneShots(channel);
  channels_[static_cast<std::size_t>(channel)].taken = false;
}

void AudioDevice::PlayOnChannel(int channel, std::shared_ptr<const AudioClip> clip, bool loop,
                                float volume) noexcept {
  assert(channel >= oneShotChannelCount_ && channel < static_cast<int>(channels_.size()) &&
         "AudioDevice: not a source channel");
  // A null clip leaves whatever the channel is playing untouched.
  if (!clip) return;
  Start(channel, std::move(clip), loop, volume);
}

void AudioDevice::StopChannel(int channel) noexcept {
  Halt(channel);
}

void AudioDevice::SetChannelVolume(int channel, float volume) noexcept {
  ApplyVolume(channel, volume);
  for (int oneShot = 0; oneShot < oneShotChannelCount_; ++oneShot) {
    const ChannelState& state = channels_[static_cast<std::size_t>(oneShot)];
    // A finished one-shot keeps its owner until its channel is reused or stopped, hence the
    // IsSounding test. Its level is the product of both volumes: 0.5 with a scale of 0.5 gives
    // 0.25.
    if (state.owner == channel && IsSounding(oneShot)) ApplyVolume(oneShot, volume * state.volumeScale);
  }
}

bool AudioDevice::IsChannelPlaying(int channel) const noexcept {
  return IsSounding(channel);
}

void AudioDevice::PlayOneShot(int owner, std::shared_ptr<const AudioClip> clip, float ownerVolume,
                              float volumeScale) noexcept {
  if (!clip) return;
  const int channel = PickOneShotChannel();
  ChannelState& state = channels_[static_cast<std::size_t>(channel)];
  state.owner = owner;
  // Only the lower end is limited here. A scale above 1 may make up for a quiet owner, as 0.5 *
  // 1.5 gives 0.75, and ApplyVolume clamps the product.
  state.volumeScale = std::max(volumeScale, 0.0f);
  Start(channel, std::move(clip), false, ownerVolume * state.volumeScale);
}

void AudioDevice::StopOneShots(int owner) noexcept {
  for (int oneShot = 0; oneShot < oneShotChannelCount_; ++oneShot) {
    ChannelState& state = channels_[static_cast<std::size_t>(oneShot)];
    if (state.owner != owner) continue;
    Halt(oneShot);
    // No channel has index -1, so the entry matches no source until it is used again.
    state.owner = -1;
  }
}

int AudioDevice::PlayingOneShotCount(int owner) const noexcept {
  int playing = 0;
  for (int oneShot = 0; oneShot < oneShotChannelCount_; ++oneShot) {
    if (channels_[static_cast<std::size_t>(oneShot)].owner == owner && IsSounding(oneShot)) ++playing;
  }
  return playing;
}

bool AudioDevice::IsSounding(int channel) const noexcept {
  const ChannelState& state = channels_[static_cast<std::size_t>(channel)];
  // A clip that ends by itself stays in its entry, so having one does not prove that it still
  // sounds.
  if (!state.clip) return false;
  // Mix_Playing also counts paused channels, so a pause does not make a one-shot channel look
  // free.
  if (mixerOpen_ && state.clip->Chunk() != nullptr) return Mix_Playing(channel) != 0;
  // Silent mode: a clip sounds for its own length, or for ever when it loops.
  const std::chrono::duration<double> elapsed = Clock::now() - state.startedAt;
  return state.loop || elapsed.count() < state.clip->LengthSeconds();
}

int AudioDevice::PickOneShotChannel() const noexcept {
  int oldest = 0;
  for (int oneShot = 0; oneShot < oneShotChannelCount_; ++oneShot) {
    // The first idle channel wins at once, so `oldest` matters only when all are busy. Equal start
    // times keep the lower index.
    if (!IsSounding(oneShot)) return oneShot;
    if (channels_[static_cast<std::size_t>(oneShot)].startedAt <
        channels_[static_cast<std::size_t>(oldest)].startedAt) {
      oldest = oneShot;
    }
  }
  // Every spare channel is busy: the oldest one-shot gives way.
  return oldest;
}

void AudioDevice::Start(int channel, std::shared_ptr<const AudioClip> clip, bool loop,
                        float volume) noexcept {
  ChannelState& state = channels_[static_cast<std::size_t>(channel)];
  // The clip must not be null, as it is used just below. Holding it here keeps the samples alive
  // while the mixer reads them.
  state.clip = std::move(clip);
  state.loop = loop;
  // Set even without a mixer, because IsSounding then works from the start time and the loop flag.
  state.startedAt = Clock::now();
  Mix_Chunk* chunk = state.clip->Chunk();
  if (!mixerOpen_ || chunk == nullptr) return;
  // Volume first, so the mixer never mixes a buffer of the new clip at the old level.
  ApplyVolume(channel, volume);
  // The mixer takes the number of repeats: -1 loops without end and 0 plays once.
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
    engine::log::Warn("audio", "cannot play '{}': {}", state.clip->Name(), Mix_GetError());
  }
}

void AudioDevice::Halt(int channel) noexcept {
  assert(channel >= 0 && channel < static_cast<int>(channels_.size()) && "AudioDevice: no such channel");
  ChannelState& state = channels_[static_cast<std::size_t>(channel)];
  // Stops the mixer before the clip is let go, since dropping the last owner frees samples that
  // the audio thread may be reading.
  if (mixerOpen_ && state.clip) Mix_HaltChannel(channel);
  state.clip.reset();
  state.loop = false;
}

void AudioDevice::ApplyVolume(int channel, float volume) const noexcept {
  if (!mixerOpen_) return;
  // The clamp matters below zero too, as Mix_Volume treats a negative level as a query and changes
  // nothing. With a maximum of 128, 0.3 gives 38.4 and is rounded to 38.
  const float level = std::clamp(volume, 0.0f, 1.0f) * static_cast<float>(MIX_MAX_VOLUME);
  Mix_Volume(channel, static_cast<int>(std::lround(level)));
}

}  // namespace engine
