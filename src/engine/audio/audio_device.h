#pragma once

#include "engine/audio/audio_clip.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// How the audio device is opened; defaults suit the game.
struct AudioDeviceDef {
  int oneShotChannelCount = 16;  ///< mixer channels shared by all sources' one-shots
  int bufferFrames = 1024;       ///< mixer buffer length (latency versus underruns)
  std::string driverName;        ///< empty: SDL's choice (SDL_AUDIODRIVER); else force this driver
};

/// Owns SDL's audio subsystem, the open mixer and its channels. One at a time per process, main thread only.
/// When the device cannot open, everything keeps its state and plays silently.
class AudioDevice {
 public:
  /// Opens 44.1 kHz 16-bit stereo output; logs one "[audio]" line and stays silent if that fails.
  explicit AudioDevice(const AudioDeviceDef& def = {});
  /// Halts every channel and closes the mixer; all sources must be gone by then.
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  /// True when sound really reaches an output (false: silent mode).
  [[nodiscard]] bool IsOpen() const noexcept { return mixerOpen_; }
  /// The sample layout clips are converted to.
  [[nodiscard]] AudioFormat Format() const noexcept { return format_; }

  /// Pauses or resumes every channel at once (the game is in the background); repeats are free.
  void SetPaused(bool paused) noexcept;
  /// The process ends right after this device: on the dummy driver the destructor then halts the
  /// sound and leaves the device to the OS, sparing SDL's drain wait (~60 ms) for sound nobody hears.
  void LeaveOpenAtExit() noexcept { leaveOpenAtExit_ = true; }

  /// Loads a WAV file as a clip named after the file stem; null with a log line when missing or corrupt.
  [[nodiscard]] std::shared_ptr<const AudioClip> LoadClip(const std::filesystem::path& path) const;
  /// Makes a clip from interleaved 16-bit PCM in memory; null with a log line when empty or malformed.
  [[nodiscard]] std::shared_ptr<const AudioClip> MakeClip(std::string name,
                                                          std::span<const std::int16_t> samples,
                                                          int frameRate, int channelCount) const;

 private:
  // Channel plumbing for AudioSource: a source owns one main channel, whose id also tags its one-shots.
  friend class AudioSource;

  // Reserves a main channel for a new source and returns its id.
  [[nodiscard]] int AcquireSourceChannel();
  // Stops the channel and the one-shots it owns, and frees the id for reuse.
  void ReleaseSourceChannel(int channel) noexcept;
  // Starts `clip` on the channel from its beginning, replacing what it played.
  void PlayOnChannel(int channel, std::shared_ptr<const AudioClip> clip, bool loop, float volume) noexcept;
  // Halts the channel's clip.
  void StopChannel(int channel) noexcept;
  // Sets the channel's volume (0..1) and rescales the one-shots it owns; safe to call every frame.
  void SetChannelVolume(int channel, float volume) noexcept;
  // True while the channel's clip sounds (the mixer's view when open, the clip length when silent).
  [[nodiscard]] bool IsChannelPlaying(int channel) const noexcept;
  // Plays `clip` once on a spare channel tagged with `owner`, at `ownerVolume * volumeScale`.
  void PlayOneShot(int owner, std::shared_ptr<const AudioClip> clip, float ownerVolume,
                   float volumeScale) noexcept;
  // Halts the one-shots `owner` started.
  void StopOneShots(int owner) noexcept;
  // Number of `owner`'s one-shots still sounding.
  [[nodiscard]] int PlayingOneShotCount(int owner) const noexcept;

  using Clock = std::chrono::steady_clock;

  struct ChannelState {
    std::shared_ptr<const AudioClip> clip;  // keeps the samples alive while the mixer reads them
    Clock::time_point startedAt;
    bool loop = false;
    bool taken = false;  // main channels: owned by a source
    int owner = -1;      // one-shot channels: the main channel that started it
    float volumeScale = 1.0f;
  };

  [[nodiscard]] bool IsSounding(int channel) const noexcept;
  [[nodiscard]] int PickOneShotChannel() const noexcept;
  void Start(int channel, std::shared_ptr<const AudioClip> clip, bool loop, float volume) noexcept;
  void Halt(int channel) noexcept;
  void ApplyVolume(int channel, float volume) const noexcept;
  void OpenMixer(const AudioDeviceDef& def);

  AudioFormat format_;
  bool subsystemUp_ = false;
  bool mixerOpen_ = false;
  bool paused_ = false;
  bool leaveOpenAtExit_ = false;
  int oneShotChannelCount_ = 0;
  // One-shot pool first, then main channels, so the pool keeps its ids as sources come and go.
  std::vector<ChannelState> channels_;
};

}  // namespace engine
