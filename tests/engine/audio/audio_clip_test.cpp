/*
 * Builds 16-bit samples or whole WAV images in memory, hands them to `MakeClip` or `LoadClip`, and
 * checks either the converted clip or the null result with its log line. The tests share a fixture
 * that opens a device on the dummy driver, so no sound hardware is needed, and that owns a
 * temporary folder for written files. The folder is created before each test body and removed
 * after it, so a path from `Write` is valid only within its test.
 */
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"

#include "engine/audio/audio_test_support.h"

#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

class AudioClipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in `SetUp` makes gtest skip the test body, so the tests use `device_`
    // without checking it again.
    ASSERT_TRUE(device_.IsOpen()) << "the dummy driver should always open";
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path Write(const std::string& fileName, const std::vector<std::uint8_t>& bytes) const {
    const fs::path path = folder_ / fileName;
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // path is returned, so `LoadClip` finds a complete file. Binary mode keeps sample bytes that
    // equal a newline from being translated on Windows.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  AudioDevice device_{AudioDeviceDef{.driverName = "dummy"}};
  // The test's name in the path keeps tests that run in parallel processes from removing each
  // other's folder.
  fs::path folder_ =
      fs::temp_directory_path() /
      ("audio_clip_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
};

TEST_F(AudioClipTest, PcmOfAnyLayoutBecomesMixerFormatOfTheSameLength) {
  struct Case {
    int frameRate;
    int channelCount;
    float seconds;
  };
  // The rates lie below, at and above the mixer's 44100, so the frame count may change while the
  // length must not: 0.5 s at 22050 Hz is 11025 frames going in and about 22050 coming out.
  for (const Case c :
       {Case{44100, 1, 0.25f}, Case{22050, 1, 0.5f}, Case{48000, 2, 0.1f}, Case{11025, 2, 1.0f}}) {
    SCOPED_TRACE(testing::Message() << c.frameRate << " Hz x" << c.channelCount);
    std::vector<std::int16_t> samples;
    for (const std::int16_t sample : test::SineSamples(c.seconds, c.frameRate, 440.0f, 0.5f)) {
      // Repeats each mono sample once per channel, which gives interleaved frames with identical
      // channels.
      samples.insert(samples.end(), static_cast<std::size_t>(c.channelCount), sample);
    }
    const auto clip = device_.MakeClip("Tone", samples, c.frameRate, c.channelCount);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "Tone");
    // 5 ms is about 220 frames at 44100 Hz, which leaves room for rounding in the resampler.
    EXPECT_NEAR(clip->LengthSeconds(), c.seconds, 0.005);
    EXPECT_EQ(clip->Format().frameRate, 44100);
    EXPECT_EQ(clip->Format().channelCount, 2);
    EXPECT_EQ(clip->Samples().size(), clip->FrameCount() * 2);
    EXPECT_NE(clip->Chunk(), nullptr) << "an open device makes playable clips";
  }
}

TEST_F(AudioClipTest, MonoPcmIsCopiedToBothChannelsUnchanged) {
  const std::vector<std::int16_t> samples = test::SineSamples(0.05f, 44100, 1000.0f, 0.7f);
  const auto clip = device_.MakeClip("Tone", samples, 44100, 1);
  ASSERT_NE(clip, nullptr);
  ASSERT_EQ(clip->FrameCount(), samples.size());
  // With the input already at the mixer's rate nothing is resampled, so exact equality can be
  // asked for. Steps of 97 check 23 of the 2205 frames at varying points of the wave.
  for (std::size_t frame = 0; frame < samples.size(); frame += 97) {
    EXPECT_EQ(clip->Samples()[2 * frame], samples[frame]);
    EXPECT_EQ(clip->Samples()[2 * frame + 1], samples[frame]);
  }
}

TEST_F(AudioClipTest, BadPcmGivesNullAndOneLogLine) {
  const std::vector<std::int16_t> tone = test::SineSamples(0.1f, 44100, 440.0f, 0.5f);
  struct Case {
    const char* what;
    std::vector<std::int16_t> samples;
    int frameRate;
    int channelCount;
  };
  for (const Case& c : {Case{"no samples", {}, 44100, 1}, Case{"zero rate", tone, 0, 1},
                        Case{"zero channels", tone, 44100, 0}, Case{"negative rate", tone, -8000, 2}}) {
    SCOPED_TRACE(c.what);
    // A new capture for each case, so the count below covers this one call and not the cases
    // before it.
    const test::LogCapture log;
    EXPECT_EQ(device_.MakeClip("Broken", c.samples, c.frameRate, c.channelCount), nullptr);
    EXPECT_EQ(log.LineCount(), 1);
    EXPECT_NE(log.Text().find("[audio]"), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("Broken"), std::string::npos) << "the line names the clip: " << log.Text();
  }
}

TEST_F(AudioClipTest, WavFileLoadsWithItsStemAsName) {
  const std::vector<std::int16_t> stereo = [] {
    std::vector<std::int16_t> interleaved;
    for (const std::int16_t sample : test::SineSamples(0.3f, 22050, 660.0f, 0.4f)) {
      interleaved.push_back(sample);
      // The right channel is the left one inverted, so the two channels differ. At level 0.4 the
      // samples stay near 13107 at most, so negating them cannot overflow.
      interleaved.push_back(static_cast<std::int16_t>(-sample));
    }
    return interleaved;
  }();
  const fs::path path = Write("DoorBell.wav", test::WavBytes(stereo, 22050, 2));

  const auto clip = device_.LoadClip(path);

  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Name(), "DoorBell");
  EXPECT_NEAR(clip->LengthSeconds(), 0.3, 0.005);
  EXPECT_NE(clip->Chunk(), nullptr);
}

TEST_F(AudioClipTest, MissingOrCorruptFileGivesNullAndOneLogLine) {
  std::vector<std::uint8_t> truncated =
      test::WavBytes(test::SineSamples(0.1f, 44100, 440.0f, 0.5f), 44100, 1);
  // `WavBytes` writes a 44-byte header. Cutting at 30 leaves 10 of the 16 format bytes and no data
  // chunk at all.
  truncated.resize(30);
  std::vector<std::uint8_t> wrongFormatTag =
      test::WavBytes(test::SineSamples(0.1f, 44100, 440.0f, 0.5f), 44100, 1);
  // Offset 20 follows the 12-byte RIFF header and the 8-byte "fmt " chunk header; `WavBytes` puts
  // the low byte of the value 1 there.
  wrongFormatTag[20] = 0x7f;  // an audio format code SDL does not know
  // A well-formed header whose data chunk has length zero.
  const std::vector<std::uint8_t> noSamples = test::WavBytes({}, 44100, 1);
  struct Case {
    const char* what;
    fs::path path;
  };
  // Initialising the array writes four of the files, so they are on disk before the first load.
  // The "missing" entry gets a path without a `Write`.
  const Case cases[] = {
      {"missing", folder_ / "Nowhere.wav"},
      {"text file", Write("Notes.wav", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'a', 'v'})},
      {"truncated header", Write("Truncated.wav", truncated)},
      {"unknown encoding", Write("Encoded.wav", wrongFormatTag)},
      {"no samples", Write("Empty.wav", noSamples)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const test::LogCapture log;
    EXPECT_EQ(device_.LoadClip(c.path), nullptr);
    EXPECT_EQ(log.LineCount(), 1) << log.Text();
    EXPECT_NE(log.Text().find("[audio]"), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find(c.path.filename().string()), std::string::npos)
        << "names the file: " << log.Text();
  }
}

}  // namespace
}  // namespace engine
