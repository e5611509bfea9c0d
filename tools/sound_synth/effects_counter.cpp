// Sounds of the counter: the pour, the shaker, the customer drinking, toppings landing.
#include "effects.h"
#include "voices.h"

#include <cmath>

namespace dm::synth {

// All random choices come from one Noise with a fixed seed, so the clip is identical on every run.
// Adding, removing or reordering a draw changes all the bubbles after it.
Track RenderFillWater() {
  constexpr float kLoopSeconds = 2.0f;
  Track track(kLoopSeconds, true);
  Noise noise(61);
  // The stream itself: a soft band of noise that swells three times a second (a whole number per loop).
  AddNoiseBed(track, Biquad(Biquad::Kind::BandPass, 700.0f, 0.6f), noise,
              [](float time) { return 0.3f * (1.0f + 0.15f * std::sin(kTwoPi * 3.0f * time)); });
  // Small bubbles rise in pitch as they close; a few big ones glug underneath.
  for (int i = 0; i < 72; ++i) {
    const float pitch = noise.Between(350.0f, 1100.0f);
    // The glide below is tied to this decay, so a bubble that dies quickly also bends quickly.
    const float decay = noise.Between(0.012f, 0.035f);
    // A bubble may start right up to the end of the loop: writes past the end of a looping track
    // continue at its beginning.
    AddChirp(track, {.start = noise.Between(0.0f, kLoopSeconds),
                     .fromHz = pitch,
                     .toHz = pitch * 1.8f,
                     .glide = decay * 2.0f,
                     .attack = 0.001f,
                     .decay = decay,
                     .gain = noise.Between(0.2f, 0.6f)});
  }
  for (int i = 0; i < 6; ++i) {
    const float pitch = noise.Between(180.0f, 300.0f);
    // Each glug has its own slot of 2 / 6 = 0.33 s and starts within the first 60% of it. Glug 2
    // falls between 0.67 and 0.87 s, so neighbours stay at least 0.13 s apart and never bunch up
    // like the small bubbles.
    AddChirp(track, {.start = (static_cast<float>(i) + noise.Between(0.0f, 0.6f)) * kLoopSeconds / 6.0f,
                     .fromHz = pitch,
                     .toHz = pitch * 1.5f,
                     .glide = 0.08f,
                     .attack = 0.003f,
                     .decay = 0.05f,
                     .gain = 0.55f});
  }
  return track;
}

Track RenderShake() {
  constexpr float kStrokeSeconds = 0.2f;
  constexpr int kStrokes = 6;
  // Six strokes of 0.2 s give a 1.2 s loop, so the length follows when either constant changes.
  Track track(kStrokeSeconds * kStrokes, true);
  Noise noise(71);
  // Ice sliding between the ends of the shaker, swelling once per stroke.
  AddNoiseBed(track, Biquad(Biquad::Kind::HighPass, 3000.0f, 0.7f), noise, [](float time) {
    // Half a sine cycle per stroke, squared into one hump: 0 at the stroke's start, 0.1 at 0.1 s
    // and 0 again at 0.2 s. It is silent at both ends of the loop, so the level joins up.
    const float swing = std::sin(kTwoPi * 0.5f * time / kStrokeSeconds);
    return 0.1f * swing * swing;
  });
  constexpr Resonance kIce[] = {{900.0f, 12.0f, 1.0f}, {1700.0f, 10.0f, 0.6f}};
  for (int stroke = 0; stroke < kStrokes; ++stroke) {
    // The first hit can fall up to 4 ms before 0, which the looping track wraps to its end.
    const float hit = kStrokeSeconds * static_cast<float>(stroke) + noise.Between(-0.004f, 0.004f);
    // Alternate strokes are weaker, so that the two directions of the shake differ.
    const float strength = stroke % 2 == 0 ? 1.0f : 0.7f;
    AddStrike(track, hit, 0.12f * strength, kIce, 0.001f, noise);
    // A rattle of cubes striking the wall just after each other.
    for (int grain = 0; grain < 30; ++grain) {
      // The exponent crowds the cubes towards the hit: a draw of 0.5 gives 0.08 * 0.287 = 0.023 s
      // instead of 0.04 s. The gain below also falls with the delay, to 0.36 at the latest
      // possible 0.08 s.
      const float delay = 0.08f * std::pow(noise.Between(0.0f, 1.0f), 1.8f);
      AddBurst(track,
               {.start = hit + delay,
                .frequencyHz = noise.Between(2500.0f, 6500.0f),
                .q = 6.0f,
                .attack = 0.0003f,
                .decay = noise.Between(0.003f, 0.008f),
                .gain = strength * noise.Between(0.5f, 1.5f) * (1.0f - delay * 8.0f)},
               noise);
    }
  }
  // Runs after all layers are in, because it scales by the peak of the whole mix. It lifts the
  // quieter grains towards the few loud pile-ups.
  SoftClip(track, 3.0f);
  return track;
}

Track RenderDrinking() {
  constexpr float kGulpSeconds = 0.5f;
  constexpr int kGulps = 3;
  Track track(kGulpSeconds * kGulps, true);
  Noise noise(83);
  for (int gulp = 0; gulp < kGulps; ++gulp) {
    // Gulps start at 0.1, 0.6 and 1.1 s, so even the last one has sounded its final chirp, at 1.21
    // s, before the 1.5 s loop restarts.
    const float start = 0.1f + kGulpSeconds * static_cast<float>(gulp);
    // One factor per gulp scales both chirps, so their interval stays the same: at 0.9 the first
    // falls from 207 to 99 Hz and the second rises from 450 to 810 Hz.
    const float pitch = noise.Between(0.9f, 1.1f);
    AddBurst(track, {.start = start, .frequencyHz = 1200.0f, .q = 3.0f, .decay = 0.003f, .gain = 0.3f},
             noise);
    AddChirp(track, {.start = start + 0.01f,
                     .fromHz = 230.0f * pitch,
                     .toHz = 110.0f * pitch,
                     .glide = 0.08f,
                     .attack = 0.008f,
                     .decay = 0.06f,
                     .gain = 0.8f});
    AddBurst(track,
             {.start = start + 0.01f,
              .kind = Biquad::Kind::LowPass,
              .frequencyHz = 400.0f,
              .q = 1.2f,
              .attack = 0.01f,
              .decay = 0.04f,
              .gain = 0.5f},
             noise);
    // Follows 0.1 s after the falling chirp and moves upwards, so the gulp closes with a small
    // pop.
    AddChirp(track, {.start = start + 0.11f,
                     .fromHz = 500.0f * pitch,
                     .toHz = 900.0f * pitch,
                     .glide = 0.04f,
                     .attack = 0.001f,
                     .decay = 0.02f,
                     .gain = 0.25f});
  }
  return track;
}

Track RenderToppingTop() {
  Track track(0.5f, false);
  Noise noise(97);
  // Fields left out here, such as the start and gain, keep the defaults of their struct.
  AddChirp(track, {.fromHz = 420.0f, .toHz = 1300.0f, .glide = 0.05f, .attack = 0.001f, .decay = 0.045f});
  AddBurst(track, {.start = 0.005f, .frequencyHz = 2500.0f, .q = 0.8f, .decay = 0.02f, .gain = 0.15f}, noise);
  AddChirp(track, {.start = 0.07f,
                   .fromHz = 900.0f,
                   .toHz = 1800.0f,
                   .glide = 0.03f,
                   .attack = 0.001f,
                   .decay = 0.02f,
                   .gain = 0.3f});
  return track;
}

Track RenderToppingBottom() {
  Track track(0.6f, false);
  Noise noise(101);
  // The main chirp rises about as steeply as in RenderToppingTop but from half the pitch, which
  // makes this landing heavier.
  AddChirp(track, {.fromHz = 200.0f, .toHz = 620.0f, .glide = 0.07f, .attack = 0.002f, .decay = 0.07f});
  AddChirp(track,
           {.fromHz = 120.0f, .toHz = 70.0f, .glide = 0.05f, .attack = 0.001f, .decay = 0.05f, .gain = 0.5f});
  AddBurst(track, {.start = 0.006f, .frequencyHz = 1200.0f, .q = 0.8f, .decay = 0.03f, .gain = 0.15f}, noise);
  return track;
}

}  // namespace dm::synth
