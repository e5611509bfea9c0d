/*
 * Exercises the sound manager on a real audio device object and the project's clips. Its three
 * channels are read back directly: one-shot sounds by a running count, the medium channel and the
 * music by their playing state and volume. Time passes only through RunFrames at 60 frames a
 * second, which drives delays, the repeat limit and the fades. The user's sound switch and the
 * music event are changed in mid-play to see that the manager follows them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/progress/user_config.h"
#include "core/services/event_variables.h"
#include "core/services/sound_manager.h"
#include "core/services/sound_service.h"
#include "core/services/sound_templates.h"
#include "engine/audio/audio_clip_store.h"
#include "engine/audio/audio_device.h"
#include "engine/core/log_capture.h"
#include "engine/events/event_bus.h"
#include "engine/prefs/prefs.h"
#include "support/captured_log.h"
#include "support/temp_folder.h"
#include "support/world_fixture.h"

namespace {
using dm::SoundManager;
using dm::UserConfig;

class SoundManagerTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    world->SetPrefs(std::make_unique<engine::Prefs>(folder / "progress.db"));
    world->services().Attach(device);
    world->services().Attach(clips);
    dm::RegisterSoundTemplates(world->resources());
    // The preferences are installed before the user settings are initialised, and the device,
    // clips and templates before the manager is created, so each step finds what was set up above
    // it.
    UserConfig::Instance().Init();
    engine::GameObject& root = world->CreateObject("GameManager");
    SoundManager::InitInstance(&root.transform());
    ASSERT_NE(SoundManager::Existing(), nullptr);
    manager = SoundManager::Existing();
    RunFrames(1);  // the clip holder starts and indexes its clips
  }

  dm::test::TempFolder folder;
  engine::AudioDevice device;
  // Built from the device, so it must be declared after it: members are constructed in order of
  // declaration and destroyed in reverse.
  engine::AudioClipStore clips{device, DM_ASSETS_DIR};
  SoundManager* manager = nullptr;
};

TEST_F(SoundManagerTest, OneClipStartsAtMostOncePerTenthOfASecond) {
  struct Case {
    int framesApart;
    int expectedPlays;
  };
  // 3 frames = 0.05 s, 6 frames = exactly 0.1 s (still too soon), 9 frames = 0.15 s.
  const Case cases[] = {{3, 1}, {6, 1}, {9, 2}};
  for (const Case& c : cases) {
    // Half a second of silence lets the repeat limit from the previous case run out, so that the
    // first "Coin" of this case does play.
    RunFrames(30);
    // The count keeps rising for the whole test, so each case looks at the difference.
    const int before = manager->sound()->OneShotCount();
    manager->PlaySound("Coin");
    RunFrames(c.framesApart);
    manager->PlaySound("Coin");
    EXPECT_EQ(manager->sound()->OneShotCount() - before, c.expectedPlays) << c.framesApart << " frames apart";
  }
  // Different clips do not block each other.
  RunFrames(30);
  const int before = manager->sound()->OneShotCount();
  manager->PlaySound("Coin");
  manager->PlaySound("Button");
  EXPECT_EQ(manager->sound()->OneShotCount() - before, 2);
}

TEST_F(SoundManagerTest, TheSoundSwitchIsCheckedAgainWhenADelayedClipPlays) {
  manager->PlaySound("Confetti", false, 0.1f);
  EXPECT_EQ(manager->sound()->OneShotCount(), 0) << "a delayed clip waits";
  // The delay of 0.1 s is 6 frames; the seventh leaves room for rounding.
  RunFrames(7);
  EXPECT_EQ(manager->sound()->OneShotCount(), 1);

  manager->PlaySound("Burp", false, 0.1f);
  UserConfig::Instance().SetSound(false);
  // Twice the delay passes, so a clip that ignored the switch would have raised the count by now.
  RunFrames(12);
  EXPECT_EQ(manager->sound()->OneShotCount(), 1) << "switched off before the delay ran out";
  manager->PlaySound("Coin");
  manager->PlaySoundMedium("FillWater", true);
  EXPECT_EQ(manager->sound()->OneShotCount(), 1);
  EXPECT_FALSE(manager->sound_medium()->IsPlaying());
}

TEST_F(SoundManagerTest, UnknownNamesPlayNothingAndAreLoggedOncePerName) {
  // This capture keeps the module of each line, which lets the loop below pick out the lines
  // logged under "sound".
  engine::log::ScopedLogCapture capture;
  for (int frame = 0; frame < 3; ++frame) {
    manager->PlaySound("NoSuchClip");
    // The same name is used on another channel to show that the once-per-name rule spans channels:
    // 6 calls with this name give one line.
    manager->PlaySoundMedium("NoSuchClip", true);
    manager->PlaySound("Cion");
    RunFrames(1);
  }
  manager->PlayBGMusic("NoSuchTrack", true, true);
  EXPECT_EQ(manager->sound()->OneShotCount(), 0);
  EXPECT_FALSE(manager->sound_medium()->IsPlaying());
  EXPECT_FALSE(manager->bgMusic()->IsPlaying());
  std::vector<std::string> unknown;
  for (const engine::log::CapturedLine& line : capture.Lines()) {
    if (line.module == "sound") unknown.push_back(line.message);
  }
  ASSERT_EQ(unknown.size(), 2u) << "one line per unknown name, not per call";
  EXPECT_NE(unknown[0].find("'NoSuchClip'"), std::string::npos);
  EXPECT_NE(unknown[1].find("'Cion'"), std::string::npos);
}

TEST_F(SoundManagerTest, MediumChannelLoopsOneClipUntilStopped) {
  manager->PlaySoundMedium("FillWater", true, 0.8f);
  EXPECT_TRUE(manager->sound_medium()->IsPlaying());
  EXPECT_TRUE(manager->sound_medium()->Loop());
  EXPECT_FLOAT_EQ(manager->sound_medium()->Volume(), 0.8f);
  // A new clip on this channel takes the place of the looping one without a stop in between.
  manager->PlaySoundMedium("Shake", true);
  EXPECT_EQ(manager->sound_medium()->LastStartedClipName(), "Shake");
  manager->StopSoundMedium();
  EXPECT_FALSE(manager->sound_medium()->IsPlaying());
  // Stopping also clears the clip, so nothing is left for the channel to resume.
  EXPECT_EQ(manager->sound_medium()->Clip(), nullptr);
}

TEST_F(SoundManagerTest, MusicStartsOnceFadesOutAndRestartsWithAFadeIn) {
  manager->PlayBGMusic("Music", true, true);
  manager->PlayBGMusic("Music", true, true);
  engine::AudioSource& music = *manager->bgMusic();
  // The second request for the track already playing is ignored and does not restart it.
  EXPECT_EQ(music.PlayCount(), 1);
  EXPECT_TRUE(manager->fadeInning());
  EXPECT_FLOAT_EQ(music.Volume(), 0.0f);
  RunFrames(30);
  // The fade lasts about 60 frames, so 30 of them bring the volume to roughly half. The 31 that
  // follow pass the end by one frame, and the full volume is then exact.
  EXPECT_NEAR(music.Volume(), manager->volume * 0.5f, 0.02f);
  RunFrames(31);
  EXPECT_FALSE(manager->fadeInning());
  EXPECT_FLOAT_EQ(music.Volume(), manager->volume);

  manager->StopBGMusic();
  EXPECT_TRUE(manager->fadeOuting());
  // The source keeps playing during the fade-out and stops only when it ends, hence the same 61
  // frames.
  RunFrames(61);
  EXPECT_FALSE(music.IsPlaying());
  EXPECT_FALSE(manager->fadeOuting());

  manager->PlayBGMusic("Music", true, true);
  EXPECT_EQ(music.PlayCount(), 2);
  EXPECT_TRUE(manager->fadeInning());
}

TEST_F(SoundManagerTest, MusicSwitchEventsStopAndResume) {
  manager->PlayBGMusic("Music", true, true);
  // Long enough for the fade-in to finish, so the event meets music at full volume.
  RunFrames(70);
  world->events().Emit(dm::EventVariables::ChangeMusic, engine::EventValue{false});
  EXPECT_TRUE(manager->fadeOuting());
  RunFrames(20);
  // Back on half way through the fade: it restarts with a fade-in rather than sticking at half volume.
  world->events().Emit(dm::EventVariables::ChangeMusic, engine::EventValue{true});
  EXPECT_FALSE(manager->fadeOuting());
  EXPECT_TRUE(manager->fadeInning());
  RunFrames(70);
  EXPECT_FLOAT_EQ(manager->bgMusic()->Volume(), manager->volume);
  EXPECT_TRUE(manager->bgMusic()->IsPlaying());
}

TEST_F(SoundManagerTest, TypedIdsReachEveryClipAndAnUnknownNameLogsOnce) {
  const dm::AudioClipsHolder* holder = manager->audioClipHolder();
  ASSERT_NE(holder, nullptr);
  // Going through the whole range of ids means that an id added without a clip fails here, with
  // its name in the message.
  for (std::size_t i = 0; i < dm::kSoundCount; ++i) {
    const auto sound = static_cast<dm::SoundId>(i);
    ASSERT_NE(holder->Find(sound), nullptr) << dm::SoundName(sound) << " has no clip";
  }
  RunFrames(30);
  const int before = manager->sound()->OneShotCount();
  dm::Sounds().PlaySound(dm::SoundId::Coin);
  EXPECT_EQ(manager->sound()->OneShotCount(), before + 1) << "Sounds() is the manager while one exists";

  const dm::test::CapturedLog log;
  RunFrames(30);
  manager->PlaySound("Cion");
  manager->PlaySoundMedium("Cion", true);
  manager->PlaySound("Cion");
  EXPECT_EQ(manager->sound()->OneShotCount(), before + 1) << "a misspelt name plays nothing";
  EXPECT_EQ(log.Count("warning", "Cion"), 1u) << "and says so once";
}

TEST_F(SoundManagerTest, WithoutAManagerEverySoundCallIsSilentAndMakesNothing) {
  // The fixture's manager pointer dangles after this, so the rest of the test goes through
  // Sounds() alone.
  world->DestroyImmediate(manager->gameObject());
  ASSERT_EQ(SoundManager::Existing(), nullptr);
  const std::size_t objects = world->ObjectCount();
  dm::SoundService& sounds = dm::Sounds();
  sounds.PlaySound(dm::SoundId::Win);
  sounds.PlaySound(dm::SoundId::Confetti, false, 0.1f);
  sounds.PlaySoundMedium(dm::SoundId::FillWater, true);
  sounds.StopSoundMedium();
  sounds.PlayBGMusic("Music", true, true);
  sounds.StopBGMusic();
  // Ten frames outlast the 0.1 s delay given to Confetti, so a delayed call that created something
  // would be caught by the checks below.
  RunFrames(10);
  EXPECT_EQ(SoundManager::Existing(), nullptr) << "asking for sound does not make a manager";
  EXPECT_EQ(world->ObjectCount(), objects);
}

}  // namespace
