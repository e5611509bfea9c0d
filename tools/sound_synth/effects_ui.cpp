// Interface and reward sounds: short, bright and friendly.
#include "effects.h"
#include "voices.h"

#include <array>
#include <cmath>

namespace dm::synth {
namespace {

// A soft lead: fundamental with a few gentle harmonics, optional vibrato and a pitch bend.
struct LeadDef {
  float start;
  // Time the note is held; the release comes on top, so it sounds for `length + release` in all.
  float length;
  float frequencyHz;
  // The four harmonics can add up to as much as 1.39 times this. That does no harm, because Finish
  // scales the whole clip.
  float gain = 1.0f;
  float attack = 0.006f;
  float release = 0.12f;
  float vibratoDepth = 0.0f;  ///< fraction of the pitch
  float bendTo = 1.0f;        ///< pitch ratio reached at the end
  float fade = 0.0f;          ///< time constant of a slow die-away while held; 0 holds steady
};

// Adds one note sample by sample. The pitch moves during the note, so the phase is accumulated
// from the current frequency; computing it as frequency times time would make it jump whenever the
// pitch changed.
void AddLead(Track& track, const LeadDef& lead) {
  constexpr std::array<float, 4> kHarmonicGain{1.0f, 0.22f, 0.12f, 0.05f};
  const std::int64_t first = SampleAt(lead.start);
  const std::int64_t count = SampleAt(lead.length + lead.release);
  float phase = 0.0f;
  for (std::int64_t i = 0; i < count; ++i) {
    const float time = static_cast<float>(i) / static_cast<float>(kSampleRate);
    // Bending starts at 40% of the held time, is complete at its end and stays there through the
    // release. A bend to 0.96 lowers the pitch by about 0.7 semitones.
    const float bend = 1.0f + (lead.bendTo - 1.0f) * SmoothStep(lead.length * 0.4f, lead.length, time);
    // The vibrato grows in over the first 0.3 s, so a note begins on its plain pitch.
    const float vibrato =
        1.0f + lead.vibratoDepth * std::sin(kTwoPi * 5.5f * time) * SmoothStep(0.0f, 0.3f, time);
    // Counted in cycles and wrapped at 1 to keep float precision in long notes. The wrap is
    // inaudible because the harmonics are whole multiples and also complete full cycles there.
    phase = std::fmod(phase + lead.frequencyHz * bend * vibrato / static_cast<float>(kSampleRate), 1.0f);
    float value = 0.0f;
    for (std::size_t h = 0; h < kHarmonicGain.size(); ++h) {
      value += kHarmonicGain[h] * std::sin(kTwoPi * phase * static_cast<float>(h + 1));
    }
    // The test also avoids a division by zero for notes that hold steady.
    const float dieAway = lead.fade > 0.0f ? std::exp(-time / lead.fade) : 1.0f;
    // The middle factor gives a light accent: it starts at 1 and settles towards 0.75 within a few
    // tenths of a second.
    const float envelope = Gate(time, 0.0f, lead.attack, lead.length + lead.release, lead.release) *
                           (0.75f + 0.25f * std::exp(-time / 0.15f)) * dieAway;
    track.Add(first + i, lead.gain * envelope * value);
  }
}

}  // namespace

Track RenderButton() {
  Track track(0.15f, false);
  Noise noise(11);
  // The main click falls quickly in pitch; the softer chirp below it adds body, and the noise
  // burst marks the very start.
  AddChirp(track, {.fromHz = 900.0f, .toHz = 420.0f, .glide = 0.03f, .attack = 0.001f, .decay = 0.022f});
  AddChirp(
      track,
      {.fromHz = 460.0f, .toHz = 300.0f, .glide = 0.04f, .attack = 0.002f, .decay = 0.03f, .gain = 0.3f});
  AddBurst(track, {.frequencyHz = 3000.0f, .q = 1.5f, .attack = 0.0003f, .decay = 0.002f, .gain = 0.15f},
           noise);
  return track;
}

Track RenderCoin() {
  Track track(1.3f, false);
  // Two bells five semitones apart, about 988 and 1319 Hz. The second enters after 0.08 s, louder
  // and with a longer decay, so it carries the end of the sound.
  AddBell(track,
          {.start = 0.0f, .frequencyHz = NoteHz(83.0f), .gain = 0.75f, .decay = 0.12f, .brightness = 1.2f});
  AddBell(track,
          {.start = 0.08f, .frequencyHz = NoteHz(88.0f), .gain = 1.0f, .decay = 0.35f, .brightness = 1.2f});
  return track;
}

Track RenderGetReward() {
  Track track(1.4f, false);
  Noise noise(23);
  constexpr std::array<float, 4> kArpeggio{84.0f, 88.0f, 91.0f, 96.0f};
  for (std::size_t i = 0; i < kArpeggio.size(); ++i) {
    // The top note rings longer and louder, so the run ends on a clear goal.
    const bool last = i + 1 == kArpeggio.size();
    AddBell(track, {.start = 0.05f * static_cast<float>(i),
                    .frequencyHz = NoteHz(kArpeggio[i]),
                    .gain = last ? 1.0f : 0.7f,
                    .decay = last ? 0.45f : 0.2f});
  }
  // Starts together with the top note, at 3 * 0.05 = 0.15 s.
  AddSparkles(track, 0.15f, 0.7f, 10, 0.25f, noise);
  // Its attack of 0.15 s lasts as long as the climb, so the hiss swells towards the top note.
  AddBurst(track, {.frequencyHz = 6000.0f, .q = 0.7f, .attack = 0.15f, .decay = 0.1f, .gain = 0.08f}, noise);
  return track;
}

Track RenderRateStar() {
  Track track(0.8f, false);
  Noise noise(31);
  AddChirp(
      track,
      {.fromHz = 1200.0f, .toHz = 2400.0f, .glide = 0.04f, .attack = 0.002f, .decay = 0.03f, .gain = 0.25f});
  AddBell(track, {.start = 0.02f, .frequencyHz = NoteHz(93.0f), .gain = 1.0f, .decay = 0.18f});
  // A quieter echo seven semitones above the main bell.
  AddBell(track, {.start = 0.06f, .frequencyHz = NoteHz(100.0f), .gain = 0.45f, .decay = 0.12f});
  AddBurst(track, {.start = 0.02f, .frequencyHz = 7000.0f, .q = 4.0f, .decay = 0.03f, .gain = 0.1f}, noise);
  return track;
}

Track RenderWin() {
  Track track(2.4f, false);
  Noise noise(41);
  constexpr std::array<float, 4> kArpeggio{72.0f, 76.0f, 79.0f, 84.0f};
  for (std::size_t i = 0; i < kArpeggio.size(); ++i) {
    // A step of 0.11 s puts the four notes at 0, 0.11, 0.22 and 0.33 s, and the chord takes the
    // fifth step at 0.44 s. Changing the tempo means moving the chord's start times too. Each lead
    // lasts 0.09 + 0.08 = 0.17 s and so overlaps the next.
    const float start = 0.11f * static_cast<float>(i);
    AddLead(track, {.start = start,
                    .length = 0.09f,
                    .frequencyHz = NoteHz(kArpeggio[i]),
                    .gain = 0.5f,
                    .release = 0.08f});
    // Twelve notes up doubles each lead an octave higher.
    AddBell(track,
            {.start = start, .frequencyHz = NoteHz(kArpeggio[i] + 12.0f), .gain = 0.25f, .decay = 0.15f});
  }
  constexpr std::array<float, 4> kChord{72.0f, 84.0f, 88.0f, 91.0f};
  for (const float note : kChord) {
    // The gain is lower than in the run because four of these notes sound at once. They end at
    // 0.44 + 0.9 + 0.4 = 1.74 s, inside the 2.4 s track.
    AddLead(track, {.start = 0.44f,
                    .length = 0.9f,
                    .frequencyHz = NoteHz(note),
                    .gain = 0.3f,
                    .release = 0.4f,
                    .vibratoDepth = 0.004f});
  }
  AddBell(track, {.start = 0.44f, .frequencyHz = NoteHz(96.0f), .gain = 0.4f, .decay = 0.5f});
  AddSparkles(track, 0.5f, 1.4f, 12, 0.22f, noise);
  return track;
}

Track RenderLose() {
  Track track(1.4f, false);
  // The first note ends at 0.44 s, just after the second begins, so the two join without a gap.
  AddLead(track, {.start = 0.0f,
                  .length = 0.34f,
                  .frequencyHz = NoteHz(76.0f),
                  .gain = 0.8f,
                  .attack = 0.03f,
                  .release = 0.1f,
                  .fade = 0.15f});
  // Four semitones lower, and it sags further from about 0.25 s into the note, sliding from 523 to
  // 502 Hz.
  AddLead(track, {.start = 0.42f,
                  .length = 0.62f,
                  .frequencyHz = NoteHz(72.0f),
                  .gain = 0.8f,
                  .attack = 0.03f,
                  .release = 0.25f,
                  .vibratoDepth = 0.006f,
                  .bendTo = 0.96f,
                  .fade = 0.25f});
  return track;
}

Track RenderConfetti() {
  Track track(1.6f, false);
  Noise noise(53);
  AddBurst(track,
           {.kind = Biquad::Kind::LowPass,
            .frequencyHz = 1800.0f,
            .q = 0.8f,
            .attack = 0.0005f,
            .decay = 0.018f,
            .gain = 1.0f},
           noise);
  AddChirp(track,
           {.fromHz = 180.0f, .toHz = 60.0f, .glide = 0.05f, .attack = 0.001f, .decay = 0.04f, .gain = 0.8f});
  // Paper flutter: a thinning shower of tiny high ticks.
  for (int i = 0; i < 60; ++i) {
    // Squared in the start time below, this widens the gaps as the shower goes on: half of the
    // ticks start within about the first 0.25 s, the rest over the next 0.6 s. It also lowers
    // their gain from 0.12 towards 0.05.
    const float progress = static_cast<float>(i) / 60.0f;
    AddBurst(track,
             {.start = 0.03f + 0.8f * progress * progress + noise.Between(0.0f, 0.02f),
              .kind = Biquad::Kind::HighPass,
              .frequencyHz = noise.Between(4000.0f, 8000.0f),
              .q = 0.7f,
              .attack = 0.0003f,
              .decay = 0.004f,
              .gain = (0.12f - 0.07f * progress) * noise.Between(0.5f, 1.0f)},
             noise);
  }
  AddSparkles(track, 0.06f, 0.95f, 12, 0.35f, noise);
  return track;
}

}  // namespace dm::synth
