/*
 * Plays clips on a device with the dummy driver while real time passes, and checks what a source
 * reports about itself. The tests about loudness also attach an `OutputMeter`, which reads the
 * mixed output. Sources are locals that go away before the fixture's device, and where a sound has
 * to end, the tests poll with a time limit. Two tests stand outside the fixture: one leaves its
 * device open at process exit, the other uses a device that failed to open.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_test_support.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <memory>

namespace engine {
namespace {

// Polls until `done` holds or `limitMs` passes; returns the milliseconds waited.
template <typename Predicate>
Uint32 WaitUntil(Predicate done, Uint32 limitMs) {
  // Unsigned tick differences stay correct even if the counter wraps around during the wait.
  const Uint32 start = SDL_GetTicks();
  while (!done() && SDL_GetTicks() - start < limitMs) SDL_Delay(5);
  // The result alone does not tell success from a timeout, so callers check their condition again
  // afterwards.
  return SDL_GetTicks() - start;
}

class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(device_.IsOpen()) << "the dummy driver should always open"; }

  // The clip is made at the mixer's own rate, so no resampling alters its peak, and `level` can be
  // used directly in the expected loudness.
  std::shared_ptr<const AudioClip> Tone(const char* name, float seconds, float level = 0.5f) {
    return device_.MakeClip(name, test::SineSamples(seconds, 44100, 440.0f, level), 44100, 1);
  }

  // `OneShotsBeyondThePoolReplaceTheOldest` depends on this count of four.
  AudioDevice device_{AudioDeviceDef{.oneShotChannelCount = 4, .driverName = "dummy"}};
};

TEST_F(AudioSourceTest, PlayStartsTheClipAndStopEndsIt) {
  AudioSource source(device_);
  source.SetClip(Tone("Hum", 2.0f));

  source.Play();
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_EQ(source.PlayCount(), 1);
  EXPECT_EQ(source.LastStartedClipName(), "Hum");

  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(source.Clip()->Name(), "Hum") << "stopping keeps the clip for the next Play";

  source.Play();
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_EQ(source.PlayCount(), 2);
}

TEST_F(AudioSourceTest, PlayWithoutClipStartsNothing) {
  AudioSource source(device_);
  source.Play();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(source.PlayCount(), 0);
  EXPECT_EQ(source.LastStartedClipName(), "");
  source.PlayOneShot(nullptr);
  EXPECT_EQ(source.OneShotCount(), 0);
}

TEST_F(AudioSourceTest, ShortClipEndsByItselfUnlessLooping) {
  AudioSource once(device_);
  AudioSource looping(device_);
  once.SetClip(Tone("Blip", 0.1f));
  looping.SetClip(Tone("Blip", 0.1f));
  looping.SetLoop(true);

  once.Play();
  looping.Play();
  // The polling starts just after `Play` and the mixer works in whole buffers, so the measured
  // time can fall a little short of 100 ms. That is why the lower bound below is 80.
  const Uint32 waited = WaitUntil([&] { return !once.IsPlaying(); }, 2000);

  EXPECT_FALSE(once.IsPlaying()) << "a 0.1 s clip should be over after " << waited << " ms";
  EXPECT_GE(waited, 80u) << "it must not end before its length";
  // Together with the 80 ms or more already waited this makes at least 230 ms, over twice the
  // length of the looping clip.
  SDL_Delay(150);
  EXPECT_TRUE(looping.IsPlaying()) << "a looping clip goes on past its length";
  EXPECT_EQ(once.PlayCount(), 1);
}

TEST_F(AudioSourceTest, SettingAnotherClipStopsThePlayingOne) {
  AudioSource source(device_);
  const auto hum = Tone("Hum", 2.0f);
  source.SetClip(hum);
  source.Play();

  // This is the very same clip object, which must not interrupt the sound.
  source.SetClip(hum);
  EXPECT_TRUE(source.IsPlaying()) << "the same clip again changes nothing";

  source.SetClip(Tone("Buzz", 2.0f));
  EXPECT_FALSE(source.IsPlaying());
  // Setting a clip does not touch this name; it changes when something starts.
  EXPECT_EQ(source.LastStartedClipName(), "Hum");
}

TEST_F(AudioSourceTest, OneShotsPlayOnTopWithoutReplacingTheMainClip) {
  AudioSource source(device_);
  source.SetClip(Tone("Music", 1.0f));
  // The wait at the end may take up to 2 s, longer than the 1 s clip, so the main clip has to loop
  // to be still playing then.
  source.SetLoop(true);
  source.Play();

  source.PlayOneShot(Tone("Coin", 0.3f));
  source.PlayOneShot(Tone("Coin", 0.3f));

  EXPECT_EQ(source.Clip()->Name(), "Music");
  EXPECT_TRUE(source.IsPlaying());
  // This count falls as one-shots end, while `OneShotCount` is a running total. One-shots leave
  // `PlayCount` alone but do share `LastStartedClipName` with the main clip.
  EXPECT_EQ(source.PlayingOneShotCount(), 2);
  EXPECT_EQ(source.OneShotCount(), 2);
  EXPECT_EQ(source.PlayCount(), 1);
  EXPECT_EQ(source.LastStartedClipName(), "Coin");

  WaitUntil([&] { return source.PlayingOneShotCount() == 0; }, 2000);
  EXPECT_EQ(source.PlayingOneShotCount(), 0) << "one-shots end by themselves";
  EXPECT_TRUE(source.IsPlaying()) << "and the main clip goes on";
}

TEST_F(AudioSourceTest, OneShotsBeyondThePoolReplaceTheOldest) {
  AudioSource source(device_);
  // Six starts on four channels: the fifth and sixth each take over a channel in use, so four
  // sound while six have been counted. The test drops its own reference to each clip at once, so
  // playback must not rely on the caller keeping it.
  for (int i = 0; i < 6; ++i) source.PlayOneShot(Tone("Tick", 1.0f));
  EXPECT_EQ(source.PlayingOneShotCount(), 4) << "the device has four spare channels";
  EXPECT_EQ(source.OneShotCount(), 6);
}

TEST_F(AudioSourceTest, SourcesAreIndependentChannels) {
  AudioSource music(device_);
  // Held by pointer so that it can be destroyed in the middle of the test, while the device and
  // `music` live on.
  auto medium = std::make_unique<AudioSource>(device_);
  music.SetClip(Tone("Music", 2.0f));
  medium->SetClip(Tone("Pour", 2.0f));
  music.Play();
  medium->Play();
  medium->PlayOneShot(Tone("Plop", 2.0f));

  medium->Stop();
  EXPECT_FALSE(medium->IsPlaying());
  EXPECT_EQ(medium->PlayingOneShotCount(), 0) << "Stop silences the source's one-shots too";
  EXPECT_TRUE(music.IsPlaying());

  // Started again so that the source is destroyed while sounding; after the `Stop` above, a silent
  // successor would prove nothing.
  medium->Play();
  medium.reset();  // a destroyed source falls silent and frees its channel
  AudioSource next(device_);
  EXPECT_FALSE(next.IsPlaying()) << "a reused channel starts silent";
  EXPECT_TRUE(music.IsPlaying());
}

TEST_F(AudioSourceTest, VolumeIsClampedToUnitRange) {
  AudioSource source(device_);
  EXPECT_FLOAT_EQ(source.Volume(), 1.0f);
  for (const auto& [requested, kept] : {std::pair{0.25f, 0.25f}, {-0.5f, 0.0f}, {1.5f, 1.0f}, {0.0f, 0.0f}}) {
    source.SetVolume(requested);
    EXPECT_FLOAT_EQ(source.Volume(), kept) << "requested " << requested;
  }
}

// These listen to the mixer's real output: the tone is a steady sine at half of full scale.
TEST_F(AudioSourceTest, VolumeChangesReachThePlayingClipAtOnce) {
  // Declared before the source, so it is destroyed after it and keeps listening for the source's
  // whole life. Each `MeasurePeak` clears the old peak and waits for new buffers, so a reading
  // holds nothing from before the call.
  test::OutputMeter meter;
  AudioSource source(device_);
  source.SetClip(Tone("Hum", 1.0f, 0.5f));
  source.SetLoop(true);
  source.Play();
  EXPECT_NEAR(meter.MeasurePeak(), 0.5f, 0.03f);

  // Volume scales the tone's level: 0.5 * 0.25 = 0.125.
  source.SetVolume(0.25f);
  EXPECT_NEAR(meter.MeasurePeak(), 0.125f, 0.02f);

  source.SetVolume(0.0f);
  EXPECT_LT(meter.MeasurePeak(), 0.005f);

  source.Stop();
  // Raising the volume again tells stopped from merely muted: a clip still running at volume zero
  // would become audible here.
  source.SetVolume(1.0f);
  EXPECT_LT(meter.MeasurePeak(), 0.005f) << "a stopped source stays silent";
}

TEST_F(AudioSourceTest, OneShotLevelIsSourceVolumeTimesScaleAndFollowsTheSource) {
  test::OutputMeter meter;
  AudioSource source(device_);
  source.SetVolume(0.5f);
  // Clip level, scale and source volume multiply: 0.8 * 0.5 * 0.5 = 0.2. With the source at 1.0
  // the same sound gives 0.4. The clip lasts 2 s so that it is still playing for the second
  // reading.
  source.PlayOneShot(Tone("Chime", 2.0f, 0.8f), 0.5f);
  EXPECT_NEAR(meter.MeasurePeak(), 0.2f, 0.02f);

  source.SetVolume(1.0f);
  EXPECT_NEAR(meter.MeasurePeak(), 0.4f, 0.03f) << "the playing one-shot follows the source volume";
}

// A window that is minimised pauses the game and its sound with it.
TEST_F(AudioSourceTest, PausedDeviceFallsSilentAndResumesWhereItWas) {
  test::OutputMeter meter;
  AudioSource source(device_);
  source.SetClip(Tone("Hum", 1.0f, 0.5f));
  source.SetLoop(true);
  source.Play();
  source.PlayOneShot(Tone("Chime", 2.0f, 0.8f), 0.5f);
  // Sound has to be heard first, or the silence after pausing would prove nothing.
  ASSERT_GT(meter.MeasurePeak(), 0.4f);

  device_.SetPaused(true);
  // Pausing twice must not nest, since a single `SetPaused(false)` below has to bring the sound
  // back.
  device_.SetPaused(true);
  // If no buffers arrive during the pause, the meter gives up after five seconds and returns 0,
  // which passes too.
  EXPECT_LT(meter.MeasurePeak(), 0.005f);
  EXPECT_TRUE(source.IsPlaying()) << "paused is not stopped";
  EXPECT_EQ(source.PlayingOneShotCount(), 1);

  device_.SetPaused(false);
  EXPECT_GT(meter.MeasurePeak(), 0.4f);
}

// Closing the device would wait for SDL's audio thread to drain; at exit the dummy driver is left to
// the OS instead, and the process still ends cleanly (and leak-free under the sanitizers).
TEST(AudioDeviceExit, DummyDeviceLeftOpenAtExitEndsTheProcessCleanly) {
  // In this style gtest runs the test binary again for the child process, which suits code with an
  // audio thread, since threads do not survive a plain fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The inner block destroys the source and then the device before `std::exit` runs.
  // `Mix_QuerySpec` returns how often the mixer is open, so exit code 0 means it outlived the
  // `AudioDevice` object, and 3 means it was closed. The empty pattern accepts any error output.
  EXPECT_EXIT(
      {
        {
          AudioDevice device(AudioDeviceDef{.oneShotChannelCount = 2, .driverName = "dummy"});
          AudioSource source(device);
          source.SetClip(device.MakeClip("Hum", test::SineSamples(1.0f, 44100, 440.0f, 0.5f), 44100, 1));
          source.SetLoop(true);
          source.Play();
          device.LeaveOpenAtExit();
        }
        std::exit(Mix_QuerySpec(nullptr, nullptr, nullptr) != 0 ? 0 : 3);
      },
      testing::ExitedWithCode(0), "");
}

TEST(AudioDeviceSilent, FailedDeviceLogsOnceAndKeepsEveryState) {
  // Installed before the device is constructed, so that the line about the failed opening is
  // captured.
  const test::LogCapture log;
  AudioDevice device(AudioDeviceDef{.oneShotChannelCount = 2, .driverName = "no-such-driver"});
  EXPECT_FALSE(device.IsOpen());
  EXPECT_EQ(log.LineCount(), 1) << log.Text();
  // Searching backwards from position 0 can match only at the very start, so this is a "starts
  // with" check.
  EXPECT_EQ(log.Text().rfind("[audio]", 0), 0u) << log.Text();

  const auto blip = device.MakeClip("Blip", test::SineSamples(0.1f, 44100, 440.0f, 0.5f), 44100, 1);
  ASSERT_NE(blip, nullptr) << "clips still load, so names and lengths stay known";
  EXPECT_EQ(blip->Chunk(), nullptr);
  EXPECT_NEAR(blip->LengthSeconds(), 0.1, 0.001);

  AudioSource source(device);
  source.SetClip(blip);
  source.SetVolume(0.3f);
  source.Play();
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_EQ(source.PlayCount(), 1);
  EXPECT_FLOAT_EQ(source.Volume(), 0.3f);
  // No mixer channel plays the clip here, so its end has to come from elapsed time.
  const Uint32 waited = WaitUntil([&] { return !source.IsPlaying(); }, 2000);
  EXPECT_FALSE(source.IsPlaying()) << "a silent clip still ends after its length";
  EXPECT_GE(waited, 80u);

  source.SetLoop(true);
  source.Play();
  source.PlayOneShot(blip);
  // Longer than the 0.1 s clip, so only looping can keep the source playing.
  SDL_Delay(150);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_EQ(source.OneShotCount(), 1);
  // The one-shot was counted as started, but none is sounding now; its 0.1 s would be over in any
  // case.
  EXPECT_EQ(source.PlayingOneShotCount(), 0);
  EXPECT_EQ(source.LastStartedClipName(), "Blip");
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(log.LineCount(), 1) << "playing silently logs nothing more";
}

}  // namespace
}  // namespace engine
