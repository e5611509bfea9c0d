// The customers' voices: the cat, the girl's babble, a burp and the friendly monster's growl.
#include "effects.h"
#include "voices.h"

#include <array>
#include <cmath>

namespace dm::synth {
namespace {

// Vowel path through (time, vowel) keys, blended linearly between them.
Vowel VowelPath(float time, std::initializer_list<std::pair<float, Vowel>> keys) {
  // Keys must be in rising time order and there must be at least one, because `previous` is read
  // even when the loop finds nothing. Times before the first key hold its vowel, and times past
  // the last key hold the last one.
  const auto* previous = keys.begin();
  for (const auto* key = keys.begin(); key != keys.end(); ++key) {
    if (time <= key->first) {
      if (key == keys.begin()) return key->second;
      // In the cat's meow at 0.16 s the keys around it are 0.07 (I) and 0.25 (A), so the mix is
      // 0.09 / 0.18 = 0.5 and the first formant is 550 Hz. Time is past the previous key here, so
      // the divisor stays above zero even if two keys share a time.
      return Blend(previous->second, key->second, (time - previous->first) / (key->first - previous->first));
    }
    previous = key;
  }
  return previous->second;
}

// A factor that swings around 1, to multiply a pitch or a level: depth 0.015 gives 0.985 to 1.015.
float Vibrato(float time, float rateHz, float depth) {
  return 1.0f + depth * std::sin(kTwoPi * rateHz * time);
}

}  // namespace

Track RenderCatTalk() {
  Track track(0.8f, false);
  Noise noise(137);
  // A short trilled "mrr" then a questioning "meow?" that rises at the end.
  AddVoice(track,
           {.start = 0.0f,
            .length = 0.12f,
            .pitchHz = [](float time) { return 420.0f + 500.0f * time; },
            .vowel = [](float time) { return Blend(kVowelU, kVowelO, time / 0.12f); },
            .level = [](float time) { return Gate(time, 0.0f, 0.02f, 0.12f, 0.04f); },
            .formantScale = 1.25f,
            .breath = 0.05f,
            .jitter = 0.6f,
            .gain = 0.5f},
           noise);
  // The first voice stops at 0.12 s, so this start leaves 20 ms between the two. Both draw from
  // the same Noise, so changing the first voice's length also changes the noise in this one.
  AddVoice(
      track,
      {.start = 0.14f,
       .length = 0.52f,
       .pitchHz =
           [](float time) {
             return Contour(time, {{0.0f, 520.0f}, {0.12f, 700.0f}, {0.32f, 760.0f}, {0.5f, 830.0f}}) *
                    Vibrato(time, 7.0f, 0.015f);
           },
       .vowel =
           [](float time) {
             return VowelPath(time, {{0.0f, kVowelU}, {0.07f, kVowelI}, {0.25f, kVowelA}, {0.45f, kVowelU}});
           },
       .level = [](float time) { return Gate(time, 0.0f, 0.04f, 0.52f, 0.12f); },
       .formantScale = 1.25f,
       .breath = 0.08f},
      noise);
  return track;
}

Track RenderCatCry() {
  Track track(1.25f, false);
  Noise noise(139);
  AddVoice(
      track,
      {.length = 1.15f,
       .pitchHz =
           [](float time) {
             // The vibrato deepens with time at a fixed rate, so the pitch wavers more as the cry
             // goes on without jumping. The level below swings at the same 5.5 Hz, so loudness and
             // pitch rise together.
             return Contour(time, {{0.0f, 600.0f}, {0.25f, 880.0f}, {0.6f, 800.0f}, {1.1f, 430.0f}}) *
                    Vibrato(time, 5.5f, 0.03f * SmoothStep(0.2f, 0.9f, time));
           },
       .vowel =
           [](float time) {
             return VowelPath(
                 time,
                 {{0.0f, kVowelI}, {0.1f, kVowelI}, {0.35f, kVowelA}, {0.7f, kVowelA}, {1.05f, kVowelU}});
           },
       .level = [](float time) { return Gate(time, 0.0f, 0.06f, 1.15f, 0.35f) * Vibrato(time, 5.5f, 0.15f); },
       .formantScale = 1.2f,
       .breath = 0.12f},
      noise);
  return track;
}

Track RenderTalking() {
  Track track(1.3f, false);
  Noise noise(149);
  constexpr std::array<float, 5> kSteps{1.0f, 9.0f / 8.0f, 5.0f / 4.0f, 3.0f / 2.0f, 5.0f / 3.0f};
  constexpr std::array<Vowel, 5> kVowels{kVowelA, kVowelE, kVowelI, kVowelO, kVowelU};
  constexpr int kSyllables = 7;
  float cursor = 0.0f;
  for (int syllable = 0; syllable < kSyllables; ++syllable) {
    const bool last = syllable + 1 == kSyllables;
    // One Noise supplies the lengths, pitches and vowels as well as the breath, so one more draw
    // here changes everything after it.
    const float length = noise.Between(0.08f, 0.14f);
    // The cast truncates, so a bound just below 5 keeps the index in 0..4. Index 2 gives 290 * 5/4
    // = 362.5 Hz.
    const float pitch = 290.0f * kSteps[static_cast<std::size_t>(noise.Between(0.0f, 4.999f))];
    const float glide = last ? 0.25f : noise.Between(-0.05f, 0.05f);  // a lifted ending, as if asking
    const Vowel from = kVowels[static_cast<std::size_t>(noise.Between(0.0f, 4.999f))];
    const Vowel to = kVowels[static_cast<std::size_t>(noise.Between(0.0f, 4.999f))];
    AddVoice(track,
             {.start = cursor,
              .length = length,
              .pitchHz = [=](float time) { return pitch * (1.0f + glide * time / length); },
              .vowel = [=](float time) { return Blend(from, to, time / length); },
              .level = [=](float time) { return Gate(time, 0.0f, 0.015f, length, 0.03f); },
              .formantScale = 1.15f,
              .breath = 0.04f},
             noise);
    // A voice sounds for exactly its length, so the 30 to 60 ms added here keeps the syllables
    // apart.
    cursor += length + noise.Between(0.03f, 0.06f);
  }
  return track;
}

Track RenderBurp() {
  Track track(0.7f, false);
  Noise noise(151);
  AddVoice(track,
           {.length = 0.6f,
            .pitchHz =
                [](float time) {
                  return Contour(time, {{0.0f, 95.0f}, {0.2f, 80.0f}, {0.6f, 70.0f}});
                },
            .vowel =
                [](float time) {
                  return VowelPath(time, {{0.0f, kVowelO}, {0.2f, kVowelA}, {0.55f, kVowelO}});
                },
            .level =
                [](float time) {
                  // The 24 Hz flutter moves between 0.5 and 1 times the gate, so it roughens the
                  // tone without silencing it.
                  return Gate(time, 0.0f, 0.05f, 0.6f, 0.25f) *
                         (0.75f + 0.25f * std::sin(kTwoPi * 24.0f * time));
                },
            .formantScale = 0.85f,
            .breath = 0.1f,
            .jitter = 0.9f},
           noise);
  return track;
}

Track RenderMonsterRoar() {
  Track track(1.9f, false);
  Noise noise(157);
  // Big and low, but round rather than scary: a slow swell that opens from "oo" to "ah".
  AddVoice(
      track,
      {.length = 1.3f,
       .pitchHz =
           [](float time) {
             return Contour(time, {{0.0f, 85.0f}, {0.3f, 120.0f}, {0.8f, 110.0f}, {1.3f, 70.0f}});
           },
       .vowel =
           [](float time) {
             return VowelPath(time, {{0.0f, kVowelU}, {0.4f, kVowelA}, {0.9f, kVowelA}, {1.3f, kVowelO}});
           },
       .level =
           [](float time) {
             // The bracket runs from 0 to 1, so the level dips from 1 to 0.55 and back 26 times a
             // second.
             const float growl = 1.0f - 0.45f * (0.5f + 0.5f * std::sin(kTwoPi * 26.0f * time));
             return Gate(time, 0.0f, 0.15f, 1.3f, 0.4f) * growl;
           },
       .formantScale = 0.7f,
       .breath = 0.12f,
       .jitter = 0.5f},
      noise);
  // This noise starts with the voice but is not multiplied by the growl factor, so it swells and
  // fades smoothly beneath the pulsing tone.
  AddBurst(track,
           {.kind = Biquad::Kind::LowPass,
            .frequencyHz = 400.0f,
            .q = 0.7f,
            .attack = 0.2f,
            .decay = 0.4f,
            .gain = 0.3f},
           noise);
  return track;
}

}  // namespace dm::synth
