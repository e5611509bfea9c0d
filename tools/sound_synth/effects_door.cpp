// The shop door: knocks, hinge creaks, the latch and the thud of it closing.
#include "effects.h"
#include "voices.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace dm::synth {
namespace {

// The knocks ring all four resonances and the closing thud the first two, so a change here alters
// both sounds.
constexpr std::array<Resonance, 4> kWoodenDoor{
    {{180.0f, 8.0f, 1.0f}, {420.0f, 10.0f, 0.6f}, {980.0f, 12.0f, 0.3f}, {2300.0f, 8.0f, 0.1f}}};
constexpr std::array<Resonance, 2> kLatch{{{1800.0f, 20.0f, 1.0f}, {3100.0f, 25.0f, 0.7f}}};

// A hinge creak: stick-slip ticks at a rate that follows `ticksPerSecond`, ringing the door panel. The ticks
// are spiky, so the creak is gently saturated to sit at a level near the other sounds.
void AddCreak(Track& track, float start, float length,
              const std::vector<std::pair<float, float>>& ticksPerSecond, float gain, Noise& noise) {
  // Created once per creak, because the filters must keep ringing from one tick into the next.
  std::array<Biquad, 4> panel{
      Biquad(Biquad::Kind::BandPass, 650.0f, 15.0f), Biquad(Biquad::Kind::BandPass, 1250.0f, 18.0f),
      Biquad(Biquad::Kind::BandPass, 2100.0f, 12.0f), Biquad(Biquad::Kind::BandPass, 3400.0f, 10.0f)};
  constexpr std::array<float, 4> kPanelGain{1.0f, 0.8f, 0.5f, 0.25f};
  // The extra 0.05 s gives the last ticks room to ring out after `length`.
  std::vector<float> creak(static_cast<std::size_t>(SampleAt(length + 0.05f)));
  float tickPhase = 0.0f;
  float peak = 0.0f;
  for (std::size_t i = 0; i < creak.size(); ++i) {
    const float time = static_cast<float>(i) / static_cast<float>(kSampleRate);
    // Counts in ticks: at 35 per second, one tick takes about 44100 / 35 = 1260 samples. The noise
    // varies the rate by up to 20% at each sample, which makes the spacing slightly uneven.
    tickPhase +=
        Contour(time, ticksPerSecond) * (1.0f + 0.2f * noise.Next()) / static_cast<float>(kSampleRate);
    float tick = 0.0f;
    if (tickPhase >= 1.0f) {
      // Subtracting 1 instead of resetting to 0 carries the overshoot into the next tick, so the
      // average rate stays true.
      tickPhase -= 1.0f;
      // The gate is 0 from `length` onwards, so ticks in the extra tail are mute and only the
      // ringing remains.
      tick = noise.Between(0.6f, 1.0f) * Gate(time, 0.0f, 0.08f, length, 0.15f);
    }
    // The filters run on silent samples as well, since their response between the ticks is the
    // sound that is heard.
    for (std::size_t mode = 0; mode < panel.size(); ++mode)
      creak[i] += kPanelGain[mode] * panel[mode].Process(tick);
    peak = std::max(peak, std::abs(creak[i]));
  }
  constexpr float kDrive = 4.0f;
  const std::int64_t first = SampleAt(start);
  for (std::size_t i = 0; i < creak.size(); ++i) {
    // Needs the peak of the finished creak, hence the separate buffer. The loudest sample comes
    // out at exactly `gain`, and one at half the peak at about 0.96 of it.
    const float shaped = std::tanh(kDrive * creak[i] / peak) / std::tanh(kDrive);
    track.Add(first + static_cast<std::int64_t>(i), gain * shaped);
  }
}

// `gain` scales the click and the ring alike, so the latch keeps its character at any level.
void AddLatch(Track& track, float start, float gain, Noise& noise) {
  AddBurst(track,
           {.start = start,
            .kind = Biquad::Kind::HighPass,
            .frequencyHz = 3000.0f,
            .q = 0.7f,
            .decay = 0.004f,
            .gain = 0.6f * gain},
           noise);
  AddStrike(track, start, 0.3f * gain, kLatch, 0.0005f, noise);
}

}  // namespace

Track RenderKnocking() {
  Track track(0.8f, false);
  Noise noise(113);
  // The gaps are 0.17 and 0.19 s with a softer middle knock, which avoids a mechanical rhythm.
  constexpr std::array<std::pair<float, float>, 3> kKnocks{{{0.0f, 1.0f}, {0.17f, 0.85f}, {0.36f, 1.0f}}};
  for (const auto& [start, strength] : kKnocks) {
    AddStrike(track, start, strength, kWoodenDoor, 0.0015f, noise);
    AddChirp(track, {.start = start,
                     .fromHz = 140.0f,
                     .toHz = 90.0f,
                     .glide = 0.03f,
                     .attack = 0.001f,
                     .decay = 0.03f,
                     .gain = 0.05f * strength});
  }
  // Brings the knocks closer in level: a peak at 0.85 of the loudest ends at tanh(1.7) / tanh(2),
  // about 0.97.
  SoftClip(track, 2.0f);
  return track;
}

Track RenderOpenDoor() {
  Track track(1.2f, false);
  Noise noise(127);
  AddLatch(track, 0.0f, 0.6f, noise);
  // Starts just after the latch and ends at 0.06 + 0.9 + 0.05 = 1.01 s, within the 1.2 s track. A
  // one-shot track would drop whatever ran past its end.
  AddCreak(track, 0.06f, 0.9f, {{0.0f, 35.0f}, {0.3f, 60.0f}, {0.7f, 90.0f}, {0.9f, 70.0f}}, 0.8f, noise);
  return track;
}

Track RenderCloseDoor() {
  Track track(1.0f, false);
  Noise noise(131);
  // The ticks slow from 80 to 40 per second as the door swings shut. The tail lasts until 0.35 s,
  // so it just meets the thud at 0.34 s.
  AddCreak(track, 0.0f, 0.3f, {{0.0f, 80.0f}, {0.3f, 40.0f}}, 0.5f, noise);
  AddChirp(track, {.start = 0.34f,
                   .fromHz = 95.0f,
                   .toHz = 55.0f,
                   .glide = 0.08f,
                   .attack = 0.002f,
                   .decay = 0.09f,
                   .gain = 1.0f});
  AddBurst(track,
           {.start = 0.34f,
            .kind = Biquad::Kind::LowPass,
            .frequencyHz = 500.0f,
            .q = 0.7f,
            .decay = 0.04f,
            .gain = 0.6f},
           noise);
  // Leaves out the two highest resonances, so the slam stays duller than a knock.
  AddStrike(track, 0.34f, 0.5f, std::span(kWoodenDoor).first(2), 0.002f, noise);
  // The latch falls 0.02 s after the thud, so it is heard as a separate click.
  AddLatch(track, 0.36f, 0.8f, noise);
  return track;
}

}  // namespace dm::synth
