#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct Mix_Chunk;

namespace engine {

/// Sample layout every clip is converted to: the mixer's own output format.
struct AudioFormat {
  int frameRate = 44100;  ///< frames per second
  int channelCount = 2;   ///< interleaved channels per frame (16-bit signed samples)
};

/// A decoded sound held in the mixer's format; immutable once made, shared between sources.
class AudioClip {
 public:
  /// Takes interleaved 16-bit samples already in `format`; `playable` makes a mixer chunk over them.
  AudioClip(std::string name, std::vector<std::int16_t> samples, AudioFormat format, bool playable);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  /// The asset's own name (the file stem for loaded clips).
  [[nodiscard]] const std::string& Name() const noexcept { return name_; }
  /// Playing time in seconds at the mixer's frame rate.
  [[nodiscard]] double LengthSeconds() const noexcept;
  /// Number of frames (one sample per channel each).
  [[nodiscard]] std::size_t FrameCount() const noexcept;
  /// Interleaved samples in Format(); stays valid as long as the clip.
  [[nodiscard]] std::span<const std::int16_t> Samples() const noexcept { return samples_; }
  /// The layout of Samples().
  [[nodiscard]] AudioFormat Format() const noexcept { return format_; }
  /// The mixer's chunk over Samples(), or null when the clip was made without an open device.
  [[nodiscard]] Mix_Chunk* Chunk() const noexcept { return chunk_.get(); }

 private:
  struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const noexcept;
  };

  std::string name_;
  std::vector<std::int16_t> samples_;
  AudioFormat format_;
  // Declared after samples_ so the chunk (which points into them) is freed first.
  std::unique_ptr<Mix_Chunk, ChunkDeleter> chunk_;
};

/// Reads a WAV file into `format`, named after its stem; null with one "[audio]" log line if missing or bad.
[[nodiscard]] std::shared_ptr<const AudioClip> LoadWavClip(const std::filesystem::path& path,
                                                           AudioFormat format, bool playable);

/// Converts interleaved 16-bit PCM at any rate and channel count into `format`; null (logged) if empty or
/// bad.
[[nodiscard]] std::shared_ptr<const AudioClip> ConvertPcmClip(std::string name,
                                                              std::span<const std::int16_t> samples,
                                                              int frameRate, int channelCount,
                                                              AudioFormat format, bool playable);

}  // namespace engine
