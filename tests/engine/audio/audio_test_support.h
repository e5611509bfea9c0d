#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace engine::test {

/// Routes spdlog's default logger into a string for the lifetime of the object.
class LogCapture {
 public:
  LogCapture() : previous_(spdlog::default_logger()) {
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(text_);
    sink->set_pattern("%v");
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("capture", sink));
  }
  ~LogCapture() { spdlog::set_default_logger(previous_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  [[nodiscard]] std::string Text() const { return text_.str(); }
  [[nodiscard]] long LineCount() const {
    const std::string text = Text();
    return std::count(text.begin(), text.end(), '\n');
  }

 private:
  std::ostringstream text_;
  std::shared_ptr<spdlog::logger> previous_;
};

/// Peak of what the mixer really outputs, read on the mixer's thread through the post-mix hook.
class OutputMeter {
 public:
  OutputMeter() { Mix_SetPostMix(&OutputMeter::OnMix, this); }
  ~OutputMeter() { Mix_SetPostMix(nullptr, nullptr); }
  OutputMeter(const OutputMeter&) = delete;
  OutputMeter& operator=(const OutputMeter&) = delete;

  /// Peak (0..1) over the next few mixer buffers. A change made before the call is already in all of them:
  /// the mixer applies volumes under the same lock it mixes under.
  [[nodiscard]] float MeasurePeak() {
    constexpr int kBuffers = 6;
    peak_.store(0);
    buffersMixed_.store(0);
    const Uint32 start = SDL_GetTicks();
    while (buffersMixed_.load() < kBuffers && SDL_GetTicks() - start < 5000) SDL_Delay(5);
    return static_cast<float>(peak_.load()) / 32767.0f;
  }

 private:
  static void OnMix(void* self, Uint8* stream, int byteCount) {
    auto* meter = static_cast<OutputMeter*>(self);
    int bufferPeak = 0;
    for (int i = 0; i + 1 < byteCount; i += 2) {
      std::int16_t sample = 0;
      std::memcpy(&sample, stream + i, sizeof sample);
      bufferPeak = std::max(bufferPeak, std::abs(static_cast<int>(sample)));
    }
    int seen = meter->peak_.load();
    while (bufferPeak > seen && !meter->peak_.compare_exchange_weak(seen, bufferPeak)) {
    }
    meter->buffersMixed_.fetch_add(1);
  }

  std::atomic<int> peak_{0};
  std::atomic<int> buffersMixed_{0};
};

/// A mono sine of `seconds` at `frameRate`, amplitude `level` of full scale.
inline std::vector<std::int16_t> SineSamples(float seconds, int frameRate, float frequency, float level) {
  const auto frameCount = static_cast<std::size_t>(seconds * static_cast<float>(frameRate));
  std::vector<std::int16_t> samples(frameCount);
  for (std::size_t i = 0; i < frameCount; ++i) {
    const double phase = 2.0 * std::numbers::pi * static_cast<double>(frequency) * static_cast<double>(i) /
                         static_cast<double>(frameRate);
    samples[i] =
        static_cast<std::int16_t>(std::lround(static_cast<double>(level) * 32767.0 * std::sin(phase)));
  }
  return samples;
}

/// A minimal 16-bit PCM WAV file image.
inline std::vector<std::uint8_t> WavBytes(const std::vector<std::int16_t>& samples, int frameRate,
                                          int channelCount) {
  std::vector<std::uint8_t> bytes;
  const auto put32 = [&bytes](std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
  };
  const auto put16 = [&bytes](std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
  };
  const auto tag = [&bytes](const char* text) { bytes.insert(bytes.end(), text, text + 4); };
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  const auto blockAlign = static_cast<std::uint16_t>(2 * channelCount);
  tag("RIFF");
  put32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(1);
  put16(static_cast<std::uint16_t>(channelCount));
  put32(static_cast<std::uint32_t>(frameRate));
  put32(static_cast<std::uint32_t>(frameRate) * blockAlign);
  put16(blockAlign);
  put16(16);
  tag("data");
  put32(dataBytes);
  for (const std::int16_t sample : samples) put16(static_cast<std::uint16_t>(sample));
  return bytes;
}

}  // namespace engine::test
