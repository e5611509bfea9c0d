/*
 * Forwards playback calls to the AudioDevice under the channel id taken at construction, and keeps
 * the clip, loop flag and volume that Play hands over. The same id marks the source's one-shots,
 * so Stop needs two device calls to silence both kinds.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <utility>

namespace engine {

AudioSource::AudioSource(AudioDevice& device) : device_(device), channel_(device.AcquireSourceChannel()) {}

AudioSource::~AudioSource() {
  device_.ReleaseSourceChannel(channel_);
}

// Setting the clip already held returns early, so its playback runs on; a null clip stops the
// channel and makes Play do nothing.
void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) noexcept {
  if (clip == clip_) return;
  device_.StopChannel(channel_);
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) noexcept {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  device_.SetChannelVolume(channel_, volume_);
}

void AudioSource::Play() noexcept {
  if (!clip_) return;
  device_.PlayOnChannel(channel_, clip_, loop_, volume_);
  lastStartedClip_ = clip_;
  ++playCount_;
}

void AudioSource::Stop() noexcept {
  device_.StopChannel(channel_);
  device_.StopOneShots(channel_);
}

bool AudioSource::IsPlaying() const noexcept {
  return device_.IsChannelPlaying(channel_);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) noexcept {
  if (!clip) return;
  // Copied before the move below, which leaves the parameter empty.
  lastStartedClip_ = clip;
  device_.PlayOneShot(channel_, std::move(clip), volume_, volumeScale);
  ++oneShotCount_;
}

int AudioSource::PlayingOneShotCount() const noexcept {
  return device_.PlayingOneShotCount(channel_);
}

std::string_view AudioSource::LastStartedClipName() const noexcept {
  return lastStartedClip_ ? std::string_view(lastStartedClip_->Name()) : std::string_view();
}

}  // namespace engine
