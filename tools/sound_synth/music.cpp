/*
 * Builds a 24-second tune by adding notes into one Track: tables of chords and melody notes give
 * bar and beat positions, BeatTime turns those into seconds, and small instrument functions add
 * the samples. Drums and accompaniment go in bar by bar, then the melody over the whole length.
 * The same Noise runs through all of it, for the drum sound and for small level differences, so
 * reordering or dropping calls changes the random values that later notes get. The accompaniment
 * thins out in the last bar, ahead of the loop point.
 */
#include "music.h"

#include "voices.h"

#include <array>
#include <cmath>

namespace dm::synth {
namespace {

constexpr float kBeatSeconds = 0.5f;  // 120 beats per minute
constexpr int kBeatsPerBar = 4;
// Sets the track length, the size of the chord table and which bar counts as the last, so a change
// here needs matching chords. Bars left out of the table would be zero-filled without a compile
// error.
constexpr int kBars = 12;

struct Chord {
  float bassRoot;                // MIDI note of the bass
  std::array<float, 3> voicing;  // MIDI notes of the off-beat stabs, close to each other
};
// Indexed by bar. The voicings are inverted so that each stab moves only a little: from C to G, 60
// 64 67 becomes 59 62 67, which shifts the notes by one, two and no semitones.
constexpr std::array<Chord, kBars> kChords{{
    {48, {60, 64, 67}},
    {43, {59, 62, 67}},
    {45, {60, 64, 69}},
    {41, {60, 65, 69}},  // C  G  Am F
    {48, {60, 64, 67}},
    {43, {59, 62, 67}},
    {41, {60, 65, 69}},
    {43, {59, 62, 67}},  // C  G  F  G
    {45, {60, 64, 69}},
    {41, {60, 65, 69}},
    {38, {62, 65, 69}},
    {43, {59, 62, 67}},  // Am F  Dm G
}};

// Bars and beats count from 0, and `beats` is the written length, which RenderMusic shortens
// before playing.
struct Note {
  int bar;
  float beat;
  float beats;
  float midi;
};
// The tune. The last bar ends on the dominant and falls quiet, so the loop lands back on the tonic.
constexpr Note kMelody[] = {
    {0, 0, 0.5f, 76},     {0, 0.5f, 0.5f, 79}, {0, 1, 1, 84},        {0, 2, 0.5f, 83},
    {0, 2.5f, 0.5f, 79},  {0, 3, 1, 76},       {1, 0, 0.5f, 74},     {1, 0.5f, 0.5f, 79},
    {1, 1, 1, 83},        {1, 2, 0.5f, 81},    {1, 2.5f, 0.5f, 79},  {1, 3, 1, 74},
    {2, 0, 0.5f, 72},     {2, 0.5f, 0.5f, 76}, {2, 1, 1.5f, 81},     {2, 2.5f, 0.5f, 79},
    {2, 3, 1, 76},        {3, 0, 0.5f, 77},    {3, 0.5f, 0.5f, 76},  {3, 1, 0.5f, 77},
    {3, 1.5f, 0.5f, 81},  {3, 2, 1.5f, 84},    {4, 0, 0.5f, 76},     {4, 0.5f, 0.5f, 79},
    {4, 1, 1, 84},        {4, 2, 0.5f, 86},    {4, 2.5f, 0.5f, 84},  {4, 3, 1, 79},
    {5, 0, 0.5f, 83},     {5, 0.5f, 0.5f, 81}, {5, 1, 1, 79},        {5, 2, 0.5f, 74},
    {5, 2.5f, 0.5f, 79},  {5, 3, 1, 83},       {6, 0, 1, 81},        {6, 1, 0.5f, 79},
    {6, 1.5f, 0.5f, 77},  {6, 2, 0.5f, 76},    {6, 2.5f, 0.5f, 77},  {6, 3, 1, 81},
    {7, 0, 1.5f, 79},     {7, 2, 0.5f, 74},    {7, 2.5f, 0.5f, 76},  {7, 3, 0.5f, 77},
    {7, 3.5f, 0.5f, 74},  {8, 0, 0.5f, 76},    {8, 0.5f, 0.5f, 81},  {8, 1, 0.5f, 84},
    {8, 1.5f, 0.5f, 81},  {8, 2, 1, 88},       {8, 3, 1, 84},        {9, 0, 0.5f, 84},
    {9, 0.5f, 0.5f, 81},  {9, 1, 0.5f, 77},    {9, 1.5f, 0.5f, 81},  {9, 2, 1, 84},
    {9, 3, 1, 81},        {10, 0, 0.5f, 86},   {10, 0.5f, 0.5f, 84}, {10, 1, 0.5f, 81},
    {10, 1.5f, 0.5f, 77}, {10, 2, 1, 74},      {10, 3, 1, 77},       {11, 0, 0.5f, 79},
    {11, 0.5f, 0.5f, 77}, {11, 1, 0.5f, 74},   {11, 1.5f, 0.5f, 71}, {11, 2, 0.5f, 74},
    {11, 2.5f, 0.5f, 67},
};

// Bar 1, beat 2.5 gives (4 + 2.5) * 0.5 = 3.25 s.
float BeatTime(int bar, float beat) {
  return (static_cast<float>(bar * kBeatsPerBar) + beat) * kBeatSeconds;
}

// Shared shape of the pitched parts: quick attack, natural decay, a short release once the note is let go.
class NoteEnvelope {
 public:
  NoteEnvelope(float length, float decay, float release) noexcept
      : shape_(0.003f, decay), heldSamples_(SampleAt(length)), releaseSamples_(SampleAt(release)) {}
  // Call once per output sample, since the position advances with each call. The shape keeps
  // decaying during the release, and the linear ramp starts from 1, so letting go causes no jump.
  // Halfway through a 0.15 s release the factor is 0.5, and past the end it stays at 0.
  [[nodiscard]] float Next() noexcept {
    const float held = shape_.Next();
    const std::int64_t sample = sample_++;
    if (sample <= heldSamples_) return held;
    const float released = static_cast<float>(sample - heldSamples_) / static_cast<float>(releaseSamples_);
    return held * std::max(0.0f, 1.0f - released);
  }

 private:
  AttackDecayEnvelope shape_;
  std::int64_t heldSamples_;
  std::int64_t releaseSamples_;
  std::int64_t sample_ = 0;
};

// A mallet tone for the tune: the bar's fundamental with its fourth and tenth partials struck briefly.
void AddMarimba(Track& track, float start, float length, float frequencyHz, float gain) {
  constexpr float kRelease = 0.15f;
  SineOscillator fundamental(frequencyHz), fourth(4.0f * frequencyHz), tenth(10.0f * frequencyHz);
  DecayEnvelope fourthDecay(0.05f), tenthDecay(0.015f);
  NoteEnvelope envelope(length, 0.3f, kRelease);
  const std::int64_t first = SampleAt(start);
  // The loop covers the release as well as the held part, so the note ends where the envelope has
  // ramped down to nothing rather than with a click.
  const std::int64_t count = SampleAt(length + kRelease);
  for (std::int64_t i = 0; i < count; ++i) {
    // The upper partials have their own short decays on top of the note envelope, so the strike
    // starts bright and soon leaves almost a pure tone.
    const float value = fundamental.Next() + 0.3f * fourth.Next() * fourthDecay.Next() +
                        0.08f * tenth.Next() * tenthDecay.Next();
    track.Add(first + i, gain * value * envelope.Next());
  }
}

// A small electric-piano stab for the off-beat chords: a sine bent by its own decaying octave.
void AddKeys(Track& track, float start, float length, float frequencyHz, float gain) {
  constexpr float kRelease = 0.06f;
  NoteEnvelope envelope(length, 0.4f, kRelease);
  DecayEnvelope brightnessDecay(0.15f);
  const std::int64_t first = SampleAt(start);
  const std::int64_t count = SampleAt(length + kRelease);
  for (std::int64_t i = 0; i < count; ++i) {
    const float time = static_cast<float>(i) / static_cast<float>(kSampleRate);
    const float phase = PhaseAt(frequencyHz, time);
    const float brightness = 1.5f * brightnessDecay.Next() + 0.3f;
    // Bending the phase with a sine at twice the frequency adds odd harmonics. Their strength
    // follows `brightness`, which sinks towards 0.3, so the stab mellows as it rings.
    const float value = std::sin(phase + brightness * std::sin(2.0f * phase));
    track.Add(first + i, gain * value * envelope.Next());
  }
}

void AddBass(Track& track, float start, float length, float frequencyHz, float gain) {
  constexpr float kRelease = 0.05f;
  SineOscillator fundamental(frequencyHz), second(2.0f * frequencyHz), third(3.0f * frequencyHz);
  NoteEnvelope envelope(length, 0.35f, kRelease);
  const std::int64_t first = SampleAt(start);
  const std::int64_t count = SampleAt(length + kRelease);
  for (std::int64_t i = 0; i < count; ++i) {
    const float value = fundamental.Next() + 0.4f * second.Next() + 0.15f * third.Next();
    track.Add(first + i, gain * value * envelope.Next());
  }
}

void AddDrums(Track& track, int bar, Noise& noise) {
  const bool lastBar = bar == kBars - 1;
  for (int beat = 0; beat < kBeatsPerBar; ++beat) {
    const float onBeat = BeatTime(bar, static_cast<float>(beat));
    if (beat % 2 == 0) {
      AddChirp(track, {.start = onBeat,
                       .fromHz = 150.0f,
                       .toHz = 50.0f,
                       .glide = 0.06f,
                       .attack = 0.002f,
                       .decay = 0.12f,
                       .gain = 0.45f});
    } else {
      AddBurst(track, {.start = onBeat, .frequencyHz = 1800.0f, .q = 0.9f, .decay = 0.06f, .gain = 0.3f},
               noise);
      // A softer, lower echo 8 ms after the first burst, close enough to be heard as one thicker
      // hit.
      AddBurst(track,
               {.start = onBeat + 0.008f, .frequencyHz = 1400.0f, .q = 0.9f, .decay = 0.05f, .gain = 0.2f},
               noise);
    }
    // Offsets are in beats, so the second tick falls 0.25 s after the first. It is the louder of
    // the two, though less so in the last bar.
    for (const float offset : {0.0f, 0.5f}) {
      AddBurst(track,
               {.start = onBeat + offset * kBeatSeconds,
                .kind = Biquad::Kind::HighPass,
                .frequencyHz = 8000.0f,
                .q = 0.7f,
                .decay = 0.025f,
                .gain = offset > 0.0f ? (lastBar ? 0.05f : 0.09f) : 0.05f},
               noise);
    }
  }
}

void AddAccompaniment(Track& track, int bar, Noise& noise) {
  const Chord& chord = kChords[static_cast<std::size_t>(bar)];
  const bool lastBar = bar == kBars - 1;
  struct BassStep {
    float beat, beats, interval;
  };
  // Intervals are semitones above the chord's root, with 7 a fifth and 12 an octave. Over the
  // opening root 48 the line plays 48, 48, 55, 60, 55.
  constexpr std::array<BassStep, 5> kBassLine{
      {{0, 0.9f, 0}, {1.5f, 0.4f, 0}, {2, 0.9f, 7}, {3, 0.4f, 12}, {3.5f, 0.4f, 7}}};
  for (const BassStep& step : kBassLine) {
    // Only the step at beat 3.5 is dropped. The one at beat 3 stays and ends, release included,
    // 0.25 s before the loop point.
    if (lastBar && step.beat > 3.0f) continue;  // leave the loop point quiet
    AddBass(track, BeatTime(bar, step.beat), step.beats * kBeatSeconds,
            NoteHz(chord.bassRoot + step.interval), 0.3f * noise.Between(0.9f, 1.0f));
  }
  for (const float beat : {0.5f, 1.5f, 2.5f, 3.5f}) {
    if (lastBar && beat > 3.0f) continue;
    for (const float note : chord.voicing) {
      // Held time plus the 0.06 s release comes to 0.24 s, just inside the half beat of 0.25 s.
      // Each chord note draws its own level.
      AddKeys(track, BeatTime(bar, beat), 0.18f, NoteHz(note), 0.09f * noise.Between(0.85f, 1.0f));
    }
  }
}

}  // namespace

Track RenderMusic() {
  Track track(BeatTime(kBars, 0.0f), true);
  Noise noise(211);
  for (int bar = 0; bar < kBars; ++bar) {
    AddDrums(track, bar, noise);
    AddAccompaniment(track, bar, noise);
  }
  for (const Note& note : kMelody) {
    const float start = BeatTime(note.bar, note.beat);
    // Holding 90 percent of the written length separates repeated notes: half a beat is held for
    // 0.225 s, then its release rings over the start of the next note.
    const float length = note.beats * kBeatSeconds * 0.9f;
    AddMarimba(track, start, length, NoteHz(note.midi), 0.32f * noise.Between(0.9f, 1.0f));
    // The last four bars lift: a bell doubles the tune an octave up.
    if (note.bar >= 8) {
      // The bell rings for five times its decay, here 1 s, whatever the length of the note it
      // doubles.
      AddBell(track,
              {.start = start, .frequencyHz = NoteHz(note.midi + 12.0f), .gain = 0.06f, .decay = 0.2f});
    }
  }
  return track;
}

}  // namespace dm::synth
