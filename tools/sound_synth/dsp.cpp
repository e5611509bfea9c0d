/*
 * Supplies the building blocks for synthesised sounds: oscillators, envelopes, noise and filters
 * that yield one value per call, and a Track buffer that sounds are added into. The generators
 * carry state from call to call, so the number and order of calls decide the result. Layers mix by
 * plain addition and may exceed 1 on the way; SoftClip can then reshape the whole mix, and Finish
 * comes last, scaling it once and returning 16-bit samples.
 */
#include "dsp.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace dm::synth {

// Rounds to the nearest sample: 0.0015 s is 66.15 samples and gives 66. A negative time gives a
// negative index, which Track::Add wraps or drops.
std::int64_t SampleAt(float seconds) noexcept {
  return static_cast<std::int64_t>(std::lround(seconds * static_cast<float>(kSampleRate)));
}

float PhaseAt(float frequencyHz, float seconds) noexcept {
  const double cycles = static_cast<double>(frequencyHz) * static_cast<double>(seconds);
  // Whole cycles are removed before narrowing to float: 1.5 Hz after 3 s is 4.5 cycles, which
  // leaves 0.5 and a phase of pi.
  return kTwoPi * static_cast<float>(cycles - std::floor(cycles));
}

// Twelve notes double the frequency, so note 81 gives 440 * 2^(12/12) = 880 Hz. Fractional notes
// work too.
float NoteHz(float midiNote) noexcept {
  return 440.0f * std::exp2((midiNote - 69.0f) / 12.0f);
}

// The sine and cosine of one sample's angle are computed once here; Next then only multiplies.
SineOscillator::SineOscillator(float frequencyHz) noexcept {
  const double step = 2.0 * std::numbers::pi * static_cast<double>(frequencyHz) / kSampleRate;
  cosStep_ = std::cos(step);
  sinStep_ = std::sin(step);
}

float SineOscillator::Next() noexcept {
  const auto value = static_cast<float>(y_);
  // The new x waits in a local because the next line still needs the old x_. Overwriting x_ first
  // would no longer be a true rotation.
  const double x = x_ * cosStep_ - y_ * sinStep_;
  y_ = x_ * sinStep_ + y_ * cosStep_;
  x_ = x;
  return value;
}

// After `seconds` worth of samples the factors multiply to exp(-1), so the level is then about
// 0.37.
DecayEnvelope::DecayEnvelope(float seconds) noexcept
    : factor_(std::exp(-1.0 / (static_cast<double>(seconds) * kSampleRate))) {}

float DecayEnvelope::Next() noexcept {
  const auto value = static_cast<float>(level_);
  level_ *= factor_;
  return value;
}

// At least one attack sample, so Next never divides by zero. An attack of 0 therefore yields one
// silent sample and then the full level.
AttackDecayEnvelope::AttackDecayEnvelope(float attack, float decay) noexcept
    : attackSamples_(std::max<std::int64_t>(SampleAt(attack), 1)), decay_(decay) {}

float AttackDecayEnvelope::Next() noexcept {
  const std::int64_t sample = sample_++;
  if (sample < attackSamples_) return static_cast<float>(sample) / static_cast<float>(attackSamples_);
  // The decay is first advanced here, so it starts from exactly 1 where the rise ends.
  return decay_.Next();
}

// A xorshift step. A state of zero would stay zero for good, which is why the constructor replaces
// a zero seed.
float Noise::Next() noexcept {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // The top 24 bits fit a float exactly; dividing by 2^23 gives [0, 2), and subtracting 1 centres
  // it.
  return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
}

// Uses up one value of the sequence, so an extra call changes everything drawn later from the same
// Noise. A raw value of 0 lands midway: Between(2, 6) gives 4.
float Noise::Between(float low, float high) noexcept {
  return low + (high - low) * (Next() + 1.0f) * 0.5f;
}

Biquad::Biquad(Kind kind, float frequencyHz, float q) noexcept : kind_(kind) {
  Tune(frequencyHz, q);
}

void Biquad::Tune(float frequencyHz, float q) noexcept {
  // The limits keep omega above 0 and below pi: at 44100 Hz the ceiling is 19845 Hz. Sweeps may
  // therefore ask for frequencies beyond it.
  const float nyquistSafe = std::clamp(frequencyHz, 10.0f, 0.45f * static_cast<float>(kSampleRate));
  const float omega = kTwoPi * nyquistSafe / static_cast<float>(kSampleRate);
  const float alpha = std::sin(omega) / (2.0f * std::max(q, 0.05f));
  const float cosine = std::cos(omega);
  // All coefficients are divided by a0 here, so that Process needs no division per sample.
  const float a0 = 1.0f + alpha;
  switch (kind_) {
    case Kind::LowPass:
      b0_ = (1.0f - cosine) / 2.0f / a0;
      b1_ = (1.0f - cosine) / a0;
      b2_ = b0_;
      break;
    case Kind::HighPass:
      b0_ = (1.0f + cosine) / 2.0f / a0;
      b1_ = -(1.0f + cosine) / a0;
      b2_ = b0_;
      break;
    case Kind::BandPass:
      b0_ = alpha / a0;
      b1_ = 0.0f;
      b2_ = -alpha / a0;
      break;
  }
  a1_ = -2.0f * cosine / a0;
  a2_ = (1.0f - alpha) / a0;
}

float Biquad::Process(float input) noexcept {
  const float output = b0_ * input + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  // The older value must be moved before the newer one is overwritten, or both history slots would
  // hold the same sample.
  x2_ = x1_;
  x1_ = input;
  y2_ = y1_;
  y1_ = output;
  return output;
}

float Gate(float time, float start, float rise, float end, float fall) noexcept {
  if (time <= start || time >= end) return 0.0f;
  const float up = rise > 0.0f ? std::min((time - start) / rise, 1.0f) : 1.0f;
  const float down = fall > 0.0f ? std::min((end - time) / fall, 1.0f) : 1.0f;
  // Taking the smaller ramp lets rise and fall overlap without a jump. With start 0, rise 0.5, end
  // 0.6 and fall 0.5, time 0.3 gives 0.6 on both ramps, and the gate never reaches 1.
  return std::min(up, down);
}

float SmoothStep(float edge0, float edge1, float x) noexcept {
  // The edges must differ, since their distance is the divisor. A quarter of the way in, t = 0.25
  // gives 0.0625 * 2.5, about 0.156.
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// Times must ascend, because the first breakpoint at or after `time` picks the segment. With {0,
// 80} and {0.3, 40}, time 0.15 gives 60.
float Contour(float time, const std::vector<std::pair<float, float>>& points) noexcept {
  assert(!points.empty() && "Contour needs at least one point");
  if (time <= points.front().first) return points.front().second;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const auto [t1, v1] = points[i];
    if (time <= t1) {
      const auto [t0, v0] = points[i - 1];
      return v0 + (v1 - v0) * (time - t0) / (t1 - t0);
    }
  }
  return points.back().second;
}

Track::Track(float seconds, bool loops)
    : samples_(static_cast<std::size_t>(SampleAt(seconds))), loops_(loops) {
  assert(!samples_.empty() && "Track needs a positive length");
}

void Track::Add(std::int64_t index, float value) noexcept {
  const std::int64_t size = Size();
  if (loops_) {
    index %= size;
    // The remainder keeps the sign of a negative index: -1 becomes size - 1, the last sample.
    if (index < 0) index += size;
  } else if (index < 0 || index >= size) {
    return;
  }
  samples_[static_cast<std::size_t>(index)] += value;
}

// The filter is a copy, so the caller's stays unchanged, while the shared noise advances by the
// whole bed. `level` is not cross-faded, so it must itself match at both ends of the loop.
void AddNoiseBed(Track& track, Biquad filter, Noise& noise, const std::function<float(float)>& level) {
  const std::int64_t size = track.Size();
  const std::int64_t fadeLength = std::min<std::int64_t>(SampleAt(0.1f), size / 2);
  // The extra samples continue the bed past the loop end. Output 0 is bed[size], the direct
  // successor of bed[size - 1] in the last output, so the wrap has no step.
  std::vector<float> bed(static_cast<std::size_t>(size + fadeLength));
  for (float& sample : bed) sample = filter.Process(noise.Next());
  for (std::int64_t i = 0; i < size; ++i) {
    float value = bed[static_cast<std::size_t>(i)];
    if (i < fadeLength) {
      // Equal-power fade from the bed's continuation into its head: the two are uncorrelated noise.
      const float mix = static_cast<float>(i) / static_cast<float>(fadeLength) * kTwoPi / 4.0f;
      value = value * std::sin(mix) + bed[static_cast<std::size_t>(size + i)] * std::cos(mix);
    }
    track.Add(i, value * level(static_cast<float>(i) / static_cast<float>(kSampleRate)));
  }
}

void SoftClip(Track& track, float drive) noexcept {
  std::vector<float>& samples = track.MutableSamples();
  float peak = 0.0f;
  for (const float sample : samples) peak = std::max(peak, std::abs(sample));
  if (peak <= 0.0f) return;
  // The loudest sample becomes tanh(drive), whatever its level was before. With drive 3 that is
  // 0.995, and a sample at half the peak rises to 0.905.
  for (float& sample : samples) sample = std::tanh(drive * sample / peak);
}

namespace {

// The quietest upward zero crossing, judged by the signal around it, so the loop starts and ends near 0.
std::int64_t QuietZeroCrossing(const std::vector<float>& samples) {
  const auto size = static_cast<std::int64_t>(samples.size());
  const std::int64_t window = SampleAt(0.004f);
  const auto at = [&](std::int64_t i) {
    // Indices wrap at both ends, so a crossing near the loop point is judged by what plays around
    // it.
    return samples[static_cast<std::size_t>(((i % size) + size) % size)];
  };
  // Stays 0 when the signal has no upward crossing, and the rotation in Finish then changes
  // nothing.
  std::int64_t best = 0;
  float bestLoudness = INFINITY;
  for (std::int64_t i = 0; i < size; ++i) {
    if (!(at(i - 1) < 0.0f && at(i) >= 0.0f)) continue;
    float loudness = 0.0f;
    for (std::int64_t j = -window; j <= window; j += 4) loudness += std::abs(at(i + j));
    // The two samples at the crossing weigh extra, so a shallow crossing beats a steep one in
    // equally loud surroundings.
    loudness += 8.0f * (std::abs(at(i - 1)) + std::abs(at(i)));
    if (loudness < bestLoudness) {
      bestLoudness = loudness;
      best = i;
    }
  }
  return best;
}

// The first and last samples become exactly 0. Both lengths are capped at the clip's, so in a very
// short clip the two fades overlap.
void FadeEdges(std::vector<float>& samples) {
  const std::size_t fadeIn =
      std::min<std::size_t>(static_cast<std::size_t>(SampleAt(0.0015f)), samples.size());
  const std::size_t fadeOut =
      std::min<std::size_t>(static_cast<std::size_t>(SampleAt(0.008f)), samples.size());
  for (std::size_t i = 0; i < fadeIn; ++i) samples[i] *= static_cast<float>(i) / static_cast<float>(fadeIn);
  for (std::size_t i = 0; i < fadeOut; ++i) {
    samples[samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fadeOut);
  }
}

}  // namespace

std::vector<std::int16_t> Finish(Track track, float peakLevel, LoopStart loopStart) {
  std::vector<float>& samples = track.MutableSamples();
  const auto peakOf = [&samples] {
    float peak = 0.0f;
    for (const float sample : samples) peak = std::max(peak, std::abs(sample));
    return peak;
  };
  const float rawPeak = peakOf();
  assert(rawPeak > 0.0f && "Finish: the recipe drew nothing");
  if (!track.Loops()) {
    // Trailing near-silence only makes the file longer.
    const auto lastAudible = std::find_if(samples.rbegin(), samples.rend(), [rawPeak](float sample) {
      return std::abs(sample) > rawPeak * 0.002f;
    });
    // base() of a reverse iterator points just after its element, so the last audible sample
    // itself is kept.
    samples.erase(lastAudible.base(), samples.end());
    FadeEdges(samples);
  } else if (loopStart == LoopStart::QuietZeroCrossing) {
    std::rotate(samples.begin(), samples.begin() + QuietZeroCrossing(samples), samples.end());
  }
  // Measured after the fades, which may have softened an attack right at the start.
  const float gain = peakLevel * 32767.0f / peakOf();
  std::vector<std::int16_t> pcm(samples.size());
  std::transform(samples.begin(), samples.end(), pcm.begin(), [gain](float sample) {
    // The clamp keeps a peak that rounds slightly above full scale from overflowing 16 bits.
    return static_cast<std::int16_t>(std::lround(std::clamp(sample * gain, -32767.0f, 32767.0f)));
  });
  return pcm;
}

}  // namespace dm::synth
