#pragma once

#include "dsp.h"

#include <functional>
#include <span>

namespace dm::synth {

/// A struck bell or chime: a few partials, the higher ones dying sooner.
struct BellDef {
  float start = 0.0f;          ///< seconds
  float frequencyHz = 880.0f;  ///< fundamental
  float gain = 1.0f;
  float decay = 0.4f;       ///< time constant of the fundamental, seconds
  float brightness = 1.0f;  ///< scales the upper partials
};
/// Adds a bell tone.
void AddBell(Track& track, const BellDef& bell);

/// A sine whose pitch glides exponentially from `fromHz` to `toHz` over `glide` seconds: pops, plops, kicks.
struct ChirpDef {
  float start = 0.0f;
  float fromHz = 400.0f;
  float toHz = 800.0f;
  float glide = 0.05f;
  float attack = 0.002f;
  float decay = 0.05f;  ///< amplitude time constant
  float gain = 1.0f;
};
/// Adds a chirp.
void AddChirp(Track& track, const ChirpDef& chirp);

/// A burst of filtered noise: clicks, hiss, rattles, splashes.
struct BurstDef {
  float start = 0.0f;
  Biquad::Kind kind = Biquad::Kind::BandPass;
  float frequencyHz = 2000.0f;
  float q = 1.0f;
  float attack = 0.001f;
  float decay = 0.02f;
  float gain = 1.0f;
};
/// Adds a noise burst.
void AddBurst(Track& track, const BurstDef& burst, Noise& noise);

/// One mode of a struck body.
struct Resonance {
  float frequencyHz;
  float q;
  float gain;
};
/// Excites `modes` with a short noise tap of `tapSeconds`: wood knocks, door panels, glass.
void AddStrike(Track& track, float start, float gain, std::span<const Resonance> modes, float tapSeconds,
               Noise& noise);

/// `count` tiny high chimes on a bright pentatonic scale, at random times in [from, to], fading as they go.
void AddSparkles(Track& track, float from, float to, int count, float gain, Noise& noise);

/// The first three formants of a vowel, in Hz.
struct Vowel {
  float f1, f2, f3;
};
inline constexpr Vowel kVowelA{800.0f, 1200.0f, 2600.0f};
inline constexpr Vowel kVowelE{450.0f, 1900.0f, 2600.0f};
inline constexpr Vowel kVowelI{300.0f, 2300.0f, 3000.0f};
inline constexpr Vowel kVowelO{500.0f, 850.0f, 2500.0f};
inline constexpr Vowel kVowelU{330.0f, 750.0f, 2400.0f};
/// Blend of two vowels, `mix` 0 = from, 1 = to.
[[nodiscard]] Vowel Blend(Vowel from, Vowel to, float mix) noexcept;

/// A voiced sound: a buzzing source at a moving pitch shaped by moving formants (meows, babble, growls).
struct VoiceDef {
  float start = 0.0f;
  float length = 0.5f;
  std::function<float(float)> pitchHz;  ///< of seconds since start
  std::function<Vowel(float)> vowel;    ///< of seconds since start
  std::function<float(float)> level;    ///< amplitude of seconds since start
  float formantScale = 1.0f;            ///< above 1: a smaller throat
  float breath = 0.05f;                 ///< noise mixed into the buzz
  float jitter = 0.0f;                  ///< random pitch wobble, 0..1 (rough voices)
  float gain = 1.0f;
};
/// Adds a voice.
void AddVoice(Track& track, const VoiceDef& voice, Noise& noise);

}  // namespace dm::synth
