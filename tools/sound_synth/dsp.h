#pragma once

#include <cstdint>
#include <functional>
#include <numbers>
#include <utility>
#include <vector>

namespace dm::synth {

inline constexpr int kSampleRate = 44100;
inline constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

/// Seconds to a sample index at kSampleRate.
[[nodiscard]] std::int64_t SampleAt(float seconds) noexcept;
/// Phase in [0, 2pi) of a steady tone after `seconds`; reduced in double so long, high tones stay clean.
[[nodiscard]] float PhaseAt(float frequencyHz, float seconds) noexcept;
/// Frequency of a MIDI note number (69 = A4 = 440 Hz).
[[nodiscard]] float NoteHz(float midiNote) noexcept;

/// A steady sine made by rotating a phasor: a few multiplies per sample, starting at phase 0.
class SineOscillator {
 public:
  explicit SineOscillator(float frequencyHz) noexcept;
  /// The current value; then advances one sample.
  [[nodiscard]] float Next() noexcept;

 private:
  double cosStep_, sinStep_;
  double x_ = 1.0, y_ = 0.0;
};

/// An exponential fall from 1 with time constant `seconds`, one multiply per sample.
class DecayEnvelope {
 public:
  explicit DecayEnvelope(float seconds) noexcept;
  /// The current level; then advances one sample.
  [[nodiscard]] float Next() noexcept;

 private:
  double factor_;
  double level_ = 1.0;
};

/// A linear rise over `attack` seconds, then an exponential fall with time constant `decay`.
class AttackDecayEnvelope {
 public:
  AttackDecayEnvelope(float attack, float decay) noexcept;
  /// The current level; then advances one sample.
  [[nodiscard]] float Next() noexcept;

 private:
  std::int64_t attackSamples_;
  std::int64_t sample_ = 0;
  DecayEnvelope decay_;
};

/// Deterministic white noise: the same seed gives the same sequence on every run.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) noexcept : state_(seed == 0 ? 0x9e3779b9u : seed) {}
  /// Next value, uniform in [-1, 1).
  [[nodiscard]] float Next() noexcept;
  /// Next value, uniform in [low, high).
  [[nodiscard]] float Between(float low, float high) noexcept;

 private:
  std::uint32_t state_;
};

/// One second-order filter section; coefficients can be retuned while it runs (for sweeps).
class Biquad {
 public:
  enum class Kind { LowPass, HighPass, BandPass };
  /// A filter of `kind` at `frequencyHz` with quality `q`; band-pass has 0 dB gain at its centre.
  Biquad(Kind kind, float frequencyHz, float q) noexcept;
  /// Moves the filter to a new frequency and quality, keeping its state.
  void Tune(float frequencyHz, float q) noexcept;
  /// Filters one sample.
  [[nodiscard]] float Process(float input) noexcept;

 private:
  Kind kind_;
  float b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

/// 0 before `start`, linear up to 1 at `start + rise`, flat until `end - fall`, linear to 0 at `end`.
[[nodiscard]] float Gate(float time, float start, float rise, float end, float fall) noexcept;
/// Smooth 0..1 step (cubic) of `x` between `edge0` and `edge1`.
[[nodiscard]] float SmoothStep(float edge0, float edge1, float x) noexcept;
/// Linear interpolation through (time, value) breakpoints; flat outside them.
[[nodiscard]] float Contour(float time, const std::vector<std::pair<float, float>>& points) noexcept;

/// A mono buffer being drawn into. A looping track wraps writes past its end onto its start,
/// so a sound that rings over the loop point continues seamlessly at the beginning.
class Track {
 public:
  /// An empty track of `seconds`; `loops` marks a seamless loop.
  Track(float seconds, bool loops);
  /// Adds `value` at `index`; outside the track it is dropped (one-shot) or wrapped (loop).
  void Add(std::int64_t index, float value) noexcept;
  /// Number of samples.
  [[nodiscard]] std::int64_t Size() const noexcept { return static_cast<std::int64_t>(samples_.size()); }
  /// True for a seamless loop.
  [[nodiscard]] bool Loops() const noexcept { return loops_; }
  /// The samples, for in-place processing.
  [[nodiscard]] std::vector<float>& MutableSamples() noexcept { return samples_; }

 private:
  std::vector<float> samples_;
  bool loops_;
};

/// Fills a looping track with filtered noise whose level follows `level(seconds)`, cross-fading its
/// own tail into its head so the bed has no seam.
void AddNoiseBed(Track& track, Biquad filter, Noise& noise, const std::function<float(float)>& level);

/// Rounds off the highest peaks (tanh of the signal scaled to `drive` at its peak), as a limiter would; keeps
/// a loop seamless because it works sample by sample.
void SoftClip(Track& track, float drive) noexcept;

/// Where a finished loop begins.
enum class LoopStart { QuietZeroCrossing, AsWritten };

/// Turns a finished track into 16-bit samples peaking at `peakLevel` (0..1 of full scale). One-shots lose
/// trailing silence and get short fades; loops start at a quiet zero crossing unless kept as written.
[[nodiscard]] std::vector<std::int16_t> Finish(Track track, float peakLevel,
                                               LoopStart loopStart = LoopStart::QuietZeroCrossing);

}  // namespace dm::synth
