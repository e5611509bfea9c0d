/*
 * Turns sound descriptions into samples and adds them to a Track from a given start time, so
 * sounds can overlap freely. Bells and chirps are sums or glides of sines, bursts and strikes are
 * filtered noise, and a voice is a buzz sent through three moving formant filters. Oscillators,
 * filters and envelopes live only for one call. The caller's Noise is what carries over, so the
 * order of calls affects the result.
 */
#include "voices.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace dm::synth {

void AddBell(Track& track, const BellDef& bell) {
  struct Partial {
    float ratio, gain, decayShare;
  };
  // Slightly stretched partials give the glassy shimmer of a small chime.
  constexpr std::array<Partial, 4> kPartials{
      {{1.0f, 1.0f, 1.0f}, {2.01f, 0.32f, 0.55f}, {3.02f, 0.14f, 0.35f}, {4.17f, 0.08f, 0.2f}}};
  std::vector<SineOscillator> tones;
  std::vector<DecayEnvelope> decays;
  std::vector<float> weights;
  for (std::size_t p = 0; p < kPartials.size(); ++p) {
    tones.emplace_back(bell.frequencyHz * kPartials[p].ratio);
    decays.emplace_back(bell.decay * kPartials[p].decayShare);
    // The fundamental ignores `brightness`, so that setting changes the colour of the bell and not
    // its basic loudness.
    weights.push_back(p == 0 ? kPartials[p].gain : kPartials[p].gain * bell.brightness);
  }
  const std::int64_t first = SampleAt(bell.start);
  // After five time constants the fundamental is down to about 0.7 percent, so stopping there is
  // barely audible.
  const std::int64_t count = SampleAt(bell.decay * 5.0f);
  const float attackSamples = 0.0015f * static_cast<float>(kSampleRate);
  for (std::int64_t i = 0; i < count; ++i) {
    float value = 0.0f;
    for (std::size_t p = 0; p < tones.size(); ++p) value += weights[p] * tones[p].Next() * decays[p].Next();
    const float attack = std::min(static_cast<float>(i) / attackSamples, 1.0f);
    track.Add(first + i, bell.gain * attack * value);
  }
}

void AddChirp(Track& track, const ChirpDef& chirp) {
  const std::int64_t first = SampleAt(chirp.start);
  const std::int64_t count = SampleAt(chirp.attack + chirp.decay * 7.0f);
  // The rate makes equal times cover equal pitch ratios. From 150 to 50 Hz in 0.06 s it is ln(1/3)
  // / 0.06 = -18.3, which gives 86.6 Hz at the midpoint. Both frequencies must be positive and
  // `glide` must not be zero.
  const float glideRate = std::log(chirp.toHz / chirp.fromHz) / chirp.glide;
  AttackDecayEnvelope envelope(chirp.attack, chirp.decay);
  float phase = 0.0f;
  for (std::int64_t i = 0; i < count; ++i) {
    const float time = static_cast<float>(i) / static_cast<float>(kSampleRate);
    const float frequency = chirp.fromHz * std::exp(glideRate * std::min(time, chirp.glide));
    // Adding up small phase steps keeps the wave continuous while the pitch moves, and wrapping
    // keeps the float small enough to stay precise.
    phase = std::fmod(phase + kTwoPi * frequency / static_cast<float>(kSampleRate), kTwoPi);
    track.Add(first + i, chirp.gain * std::sin(phase) * envelope.Next());
  }
}

void AddBurst(Track& track, const BurstDef& burst, Noise& noise) {
  Biquad filter(burst.kind, burst.frequencyHz, burst.q);
  const std::int64_t first = SampleAt(burst.start);
  const std::int64_t count = SampleAt(burst.attack + burst.decay * 7.0f);
  AttackDecayEnvelope envelope(burst.attack, burst.decay);
  for (std::int64_t i = 0; i < count; ++i) {
    track.Add(first + i, burst.gain * filter.Process(noise.Next()) * envelope.Next());
  }
}

void AddStrike(Track& track, float start, float gain, std::span<const Resonance> modes, float tapSeconds,
               Noise& noise) {
  std::vector<Biquad> filters;
  filters.reserve(modes.size());
  float longestRing = 0.0f;
  for (const Resonance& mode : modes) {
    filters.emplace_back(Biquad::Kind::BandPass, mode.frequencyHz, mode.q);
    // A band-pass filter rings longer the higher its Q and the lower its frequency, so the slowest
    // mode sets how long to render. Q 20 at 400 Hz gives 0.05, and so 0.4 s after the tap.
    longestRing = std::max(longestRing, mode.q / mode.frequencyHz);
  }
  const std::int64_t first = SampleAt(start);
  const std::int64_t count = SampleAt(tapSeconds + longestRing * 8.0f);
  AttackDecayEnvelope tapEnvelope(0.0005f, tapSeconds);
  for (std::int64_t i = 0; i < count; ++i) {
    // The envelope comes before the filters, the reverse of AddBurst, so the modes go on ringing
    // once the tap has died.
    const float tap = noise.Next() * tapEnvelope.Next();
    float value = 0.0f;
    for (std::size_t mode = 0; mode < modes.size(); ++mode)
      value += modes[mode].gain * filters[mode].Process(tap);
    track.Add(first + i, gain * value);
  }
}

void AddSparkles(Track& track, float from, float to, int count, float gain, Noise& noise) {
  constexpr std::array<float, 8> kScale{84.0f, 86.0f, 88.0f, 91.0f, 93.0f, 96.0f, 98.0f, 100.0f};
  for (int i = 0; i < count; ++i) {
    // Runs from 0 to 1 across the chimes. The lower limit of 1 avoids dividing zero by zero for a
    // single chime, which gets 0.
    const float progress = static_cast<float>(i) / static_cast<float>(std::max(count - 1, 1));
    const auto note = static_cast<std::size_t>(noise.Between(0.0f, 7.999f));
    AddBell(track, {.start = from + (to - from) * progress + noise.Between(-0.02f, 0.02f),
                    .frequencyHz = NoteHz(kScale[note]),
                    .gain = gain * (1.0f - 0.6f * progress) * noise.Between(0.6f, 1.0f),
                    .decay = noise.Between(0.06f, 0.14f),
                    .brightness = 0.6f});
  }
}

// `mix` is not clamped, so values outside 0..1 carry on past the two vowels.
Vowel Blend(Vowel from, Vowel to, float mix) noexcept {
  return {from.f1 + (to.f1 - from.f1) * mix, from.f2 + (to.f2 - from.f2) * mix,
          from.f3 + (to.f3 - from.f3) * mix};
}

namespace {

// A sawtooth with its step smoothed over one sample (polynomial band-limiting) to keep high pitches clean.
float SmoothSaw(float phase, float increment) noexcept {
  float value = 2.0f * phase - 1.0f;
  // `increment` is the part of a cycle covered by one sample. Within one sample of the wrap, this
  // branch and the next bend both sides of the step so that they meet at 0 instead of jumping from
  // 1 to -1.
  if (phase < increment) {
    const float t = phase / increment;
    value -= t + t - t * t - 1.0f;
  } else if (phase > 1.0f - increment) {
    const float t = (phase - 1.0f) / increment;
    value -= t * t + t + t + 1.0f;
  }
  return value;
}

}  // namespace

void AddVoice(Track& track, const VoiceDef& voice, Noise& noise) {
  constexpr int kRetuneEvery = 32;
  constexpr std::array<float, 3> kFormantGain{1.0f, 0.55f, 0.25f};
  constexpr std::array<float, 3> kBandwidthHz{90.0f, 120.0f, 170.0f};
  // These tunings are never heard, because the loop retunes all three filters at sample 0.
  std::array<Biquad, 3> formants{Biquad(Biquad::Kind::BandPass, 500.0f, 5.0f),
                                 Biquad(Biquad::Kind::BandPass, 1500.0f, 10.0f),
                                 Biquad(Biquad::Kind::BandPass, 2500.0f, 15.0f)};
  Biquad tilt(Biquad::Kind::LowPass, 3500.0f, 0.7f);
  const std::int64_t first = SampleAt(voice.start);
  // Nothing is rendered past the length, not even the filters' ringing, so `level` has to reach
  // zero by then to avoid a click.
  const std::int64_t count = SampleAt(voice.length);
  float phase = 0.0f;
  float wobble = 0.0f;
  for (std::int64_t i = 0; i < count; ++i) {
    const float time = static_cast<float>(i) / static_cast<float>(kSampleRate);
    if (i % kRetuneEvery == 0) {
      const Vowel vowel = voice.vowel(time);
      const std::array<float, 3> centres{vowel.f1, vowel.f2, vowel.f3};
      for (std::size_t f = 0; f < formants.size(); ++f) {
        const float centre = centres[f] * voice.formantScale;
        // The scale cancels out of Q: vowel A's first formant keeps 800 / 90 = 8.9 at any throat
        // size.
        formants[f].Tune(centre, centre / (kBandwidthHz[f] * voice.formantScale));
      }
    }
    wobble = 0.995f * wobble + 0.1f * noise.Next();
    const float frequency = voice.pitchHz(time) * (1.0f + voice.jitter * 0.3f * wobble);
    const float increment = frequency / static_cast<float>(kSampleRate);
    phase += increment;
    if (phase >= 1.0f) phase -= 1.0f;
    // Breath joins after the tilt filter and so keeps its highs. Noise is drawn even when breath
    // or jitter is 0, so changing either leaves the random sequence alone.
    const float source = tilt.Process(SmoothSaw(phase, increment)) + voice.breath * noise.Next();
    float value = 0.0f;
    for (std::size_t f = 0; f < formants.size(); ++f) value += kFormantGain[f] * formants[f].Process(source);
    track.Add(first + i, voice.gain * voice.level(time) * value);
  }
}

}  // namespace dm::synth
