/*
 * Brings sound data into the mixer's 16-bit layout and wraps it in a clip that owns the samples.
 * WAV files and PCM from memory both go through ConvertToFormat, which copies samples that already
 * fit and hands the others to SDL's converter. An empty result stands for failure there, and the
 * two factory functions turn it into a log line and a null clip.
 */
#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>

namespace engine {
namespace {

// Memory from SDL_LoadWAV has to go back through SDL_FreeWAV, so the unique_ptr cannot use plain
// delete.
struct WavBufferDeleter {
  void operator()(Uint8* buffer) const noexcept { SDL_FreeWAV(buffer); }
};

// Our own assets are 16-bit at the mixer rate: copy them exactly instead of through SDL's float path.
std::vector<std::int16_t> CopyNative(std::span<const std::int16_t> source, int sourceChannels,
                                     AudioFormat target) {
  const std::size_t frameCount = source.size() / static_cast<std::size_t>(sourceChannels);
  std::vector<std::int16_t> samples(frameCount * static_cast<std::size_t>(target.channelCount));
  for (std::size_t frame = 0; frame < frameCount; ++frame) {
    for (int channel = 0; channel < target.channelCount; ++channel) {
      // Mono feeds every target channel: {5, 7} becomes {5, 5, 7, 7} in stereo. Otherwise the
      // caller has made sure that both channel counts are equal, so the index stays inside the
      // source frame.
      const int sourceChannel = sourceChannels == 1 ? 0 : channel;
      samples[frame * static_cast<std::size_t>(target.channelCount) + static_cast<std::size_t>(channel)] =
          source[frame * static_cast<std::size_t>(sourceChannels) + static_cast<std::size_t>(sourceChannel)];
    }
  }
  return samples;
}

// Converts a whole buffer in one pass so no resampler tail is lost; empty on failure.
std::vector<std::int16_t> ConvertToFormat(const Uint8* bytes, std::size_t byteCount,
                                          SDL_AudioFormat sourceFormat, int sourceChannels, int sourceRate,
                                          AudioFormat target) {
  const std::size_t sourceFrameBytes =
      SDL_AUDIO_BITSIZE(sourceFormat) / 8 * static_cast<std::size_t>(sourceChannels);
  // Drops a cut-off last frame: 16-bit stereo has 4 bytes a frame, so 1026 bytes become 1024. The
  // channel count must be above zero, or this divides by zero.
  const std::size_t usableBytes = byteCount - byteCount % sourceFrameBytes;
  if (bytes == nullptr || usableBytes == 0) return {};
  const bool sameLayout = sourceChannels == target.channelCount || sourceChannels == 1;
  // The plain copy needs the machine's own byte order and the same rate. Stereo to mono fails
  // sameLayout and goes to SDL, which can mix channels down.
  if (sourceFormat == AUDIO_S16SYS && sourceRate == target.frameRate && sameLayout) {
    std::vector<std::int16_t> source(usableBytes / sizeof(std::int16_t));
    // Copied rather than cast, since a byte pointer does not promise the alignment that int16
    // needs.
    std::memcpy(source.data(), bytes, usableBytes);
    return CopyNative(source, sourceChannels, target);
  }
  SDL_AudioCVT converter{};
  // Only a negative result is an error; 0 and 1 tell whether any conversion is needed.
  if (SDL_BuildAudioCVT(&converter, sourceFormat, static_cast<Uint8>(sourceChannels), sourceRate,
                        AUDIO_S16SYS, static_cast<Uint8>(target.channelCount), target.frameRate) < 0) {
    return {};
  }
  // The converter works in place and needs len_mult times the input; int16 storage keeps it aligned.
  std::vector<std::int16_t> work(
      (usableBytes * static_cast<std::size_t>(std::max(converter.len_mult, 1)) + sizeof(std::int16_t) - 1) /
      sizeof(std::int16_t));
  std::memcpy(work.data(), bytes, usableBytes);
  converter.buf = reinterpret_cast<Uint8*>(work.data());
  converter.len = static_cast<int>(usableBytes);
  if (SDL_ConvertAudio(&converter) != 0) return {};
  // len_cvt counts the bytes really written, which can be fewer than the work buffer holds; 4096
  // bytes leave 2048 samples.
  work.resize(static_cast<std::size_t>(converter.len_cvt) / sizeof(std::int16_t));
  // A partial trailing frame would desynchronise the channels.
  work.resize(work.size() - work.size() % static_cast<std::size_t>(target.channelCount));
  return work;
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples, AudioFormat format, bool playable)
    : name_(std::move(name)), samples_(std::move(samples)), format_(format) {
  assert(format_.frameRate > 0 && format_.channelCount > 0 && "AudioClip: format must be positive");
  assert(samples_.size() % static_cast<std::size_t>(format_.channelCount) == 0 &&
         "AudioClip: samples must hold whole frames");
  // The samples are already in their final place here, and they must not be resized later because
  // the chunk keeps a raw pointer to them. A clip that is not playable, or is empty, keeps a null
  // chunk.
  if (playable && !samples_.empty()) {
    // The chunk borrows our buffer; freeing it also halts any channel still playing it.
    chunk_.reset(Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(samples_.data()),
                                   static_cast<Uint32>(samples_.size() * sizeof(std::int16_t))));
    // Not fatal: the clip keeps its samples and length, and Chunk() returns null.
    if (!chunk_)
      engine::log::Warn("audio", "clip '{}' cannot be handed to the mixer: {}", name_, SDL_GetError());
  }
}

AudioClip::~AudioClip() = default;

void AudioClip::ChunkDeleter::operator()(Mix_Chunk* chunk) const noexcept {
  // Frees the chunk alone. A chunk from Mix_QuickLoad_RAW does not own its sample memory, which
  // stays with the vector.
  Mix_FreeChunk(chunk);
}

std::size_t AudioClip::FrameCount() const noexcept {
  return samples_.size() / static_cast<std::size_t>(format_.channelCount);
}

double AudioClip::LengthSeconds() const noexcept {
  // Both sides become double first, so 22050 frames at 44100 give 0.5 and not 0.
  return static_cast<double>(FrameCount()) / static_cast<double>(format_.frameRate);
}

std::shared_ptr<const AudioClip> LoadWavClip(const std::filesystem::path& path, AudioFormat format,
                                             bool playable) {
  SDL_AudioSpec wavFormat{};
  Uint8* rawBuffer = nullptr;
  Uint32 byteCount = 0;
  if (SDL_LoadWAV(path.c_str(), &wavFormat, &rawBuffer, &byteCount) == nullptr) {
    engine::log::Warn("audio", "cannot load '{}': {}", path.string(), SDL_GetError());
    return nullptr;
  }
  // Takes ownership at once, so the buffer is freed on each way out, even if an allocation below
  // throws.
  const std::unique_ptr<Uint8, WavBufferDeleter> buffer(rawBuffer);
  std::vector<std::int16_t> samples =
      ConvertToFormat(buffer.get(), byteCount, wavFormat.format, wavFormat.channels, wavFormat.freq, format);
  // Covers a failed conversion as well as a file with less than one whole frame.
  if (samples.empty()) {
    engine::log::Warn("audio", "'{}' holds no playable samples", path.string());
    return nullptr;
  }
  return std::make_shared<const AudioClip>(path.stem().string(), std::move(samples), format, playable);
}

std::shared_ptr<const AudioClip> ConvertPcmClip(std::string name, std::span<const std::int16_t> samples,
                                                int frameRate, int channelCount, AudioFormat format,
                                                bool playable) {
  // Checked before converting, because ConvertToFormat divides by the channel count and narrows it
  // to Uint8.
  if (frameRate <= 0 || channelCount <= 0 || channelCount > 8) {
    engine::log::Warn("audio", "clip '{}': bad PCM layout ({} Hz, {} channels)", name, frameRate,
                      channelCount);
    return nullptr;
  }
  std::vector<std::int16_t> converted =
      ConvertToFormat(reinterpret_cast<const Uint8*>(samples.data()), samples.size_bytes(), AUDIO_S16SYS,
                      channelCount, frameRate, format);
  if (converted.empty()) {
    engine::log::Warn("audio", "clip '{}' holds no playable samples", name);
    return nullptr;
  }
  return std::make_shared<const AudioClip>(std::move(name), std::move(converted), format, playable);
}

}  // namespace engine
