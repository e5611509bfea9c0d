/*
 * Checks that the switches in the settings popup write through to the store, update their on and
 * off pictures, and survive a restart, and that the music switch really stops and restarts the
 * music. One table describes the six switches, so the storage and restart tests run the same steps
 * on each row. SetUp attaches the audio services before creating the sound manager, opens the
 * popup, and records the ChangeMusic events. The restart test replaces the world over the same
 * file and opens the popup again through OpenMenu.
 */
#include "ui/screens/setting_menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/progress/gameplay_variables.h"
#include "core/progress/user_config.h"
#include "core/services/event_variables.h"
#include "core/services/sound_manager.h"
#include "core/services/sound_templates.h"
#include "engine/audio/audio_clip_store.h"
#include "engine/audio/audio_device.h"
#include "engine/events/event_bus.h"
#include "engine/prefs/prefs.h"
#include "engine/resources/resources.h"
#include "engine/ui/canvas.h"
#include "support/temp_folder.h"
#include "support/world_fixture.h"
#include "ui/screens/screen_paths.h"
#include "ui/screens/screen_templates.h"

namespace {

using dm::SettingMenu;
using dm::UserConfig;
using Keys = dm::GameplayVariables;

// The settings popup with the sound service playing the music.
class SettingMenuTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    world->SetPrefs(std::make_unique<engine::Prefs>(folder / "progress.db"));
    // The device and the clip store are attached before InitInstance below, so the sound manager
    // is created with both in place.
    world->services().Attach(device);
    world->services().Attach(clips);
    dm::RegisterSoundTemplates(world->resources());
    dm::RegisterScreenTemplates(world->resources());
    UserConfig::Instance().Init();
    engine::GameObject& root = world->CreateObject("GameRoot");
    dm::SoundManager::InitInstance(&root.transform());
    music = dm::SoundManager::Existing();
    OpenMenu();
    // The handler captures a pointer to the vector, so the events it hears end up in the fixture
    // where the test can compare them.
    std::vector<bool>* heard = &musicEvents;
    (void)world->events().Subscribe(
        root, dm::EventVariables::ChangeMusic,
        [heard](const engine::EventArgs& args) { heard->push_back(args.DataAsBool()); });
  }
  void OpenMenu() {
    engine::GameObject& canvas = world->CreateUiObject("Canvas");
    canvas.AddComponent<engine::ui::Canvas>();
    engine::GameObject& copy = world->resources().Instantiate(
        *world->resources().Load(dm::screen_paths::pathSettingMenu), &canvas.transform(), false);
    menu = copy.GetComponent<SettingMenu>();
    menu->Show();
    // Forty frames let the popup finish opening before a switch is pressed.
    RunFrames(40);
  }

  dm::test::TempFolder folder;
  engine::AudioDevice device;
  // Members are initialised in declaration order, and the clip store is built from the device, so
  // it has to stay below it.
  engine::AudioClipStore clips{device, DM_ASSETS_DIR};
  dm::SoundManager* music = nullptr;
  SettingMenu* menu = nullptr;
  std::vector<bool> musicEvents;
};

// One row of the switch table. The actions are plain function pointers, which the lambdas below
// convert to because they capture nothing; the menu or config is passed in at each call, so the
// rows hold no state of a particular test.
struct Switch {
  const char* name;
  std::string_view key;
  bool byDefault;
  void (*press)(SettingMenu&);
  engine::GameObject* (*on)(const SettingMenu&);
  engine::GameObject* (*off)(const SettingMenu&);
  bool (*read)(const UserConfig&);
};

// The first three switches start on and the last three start off. A new setting needs its true
// default here, since both table tests work out their expected values from it.
const Switch kSwitches[] = {
    {"music", Keys::music, true, [](SettingMenu& m) { m.PressedMusicBtn(); },
     [](const SettingMenu& m) { return m.onMusic.Get(); },
     [](const SettingMenu& m) { return m.offMusic.Get(); }, [](const UserConfig& c) { return c.Music(); }},
    {"sound", Keys::sound, true, [](SettingMenu& m) { m.PressedSoundBtn(); },
     [](const SettingMenu& m) { return m.onSound.Get(); },
     [](const SettingMenu& m) { return m.offSound.Get(); }, [](const UserConfig& c) { return c.Sound(); }},
    {"vibrate", Keys::vibrate, true, [](SettingMenu& m) { m.PressedVibrateBtn(); },
     [](const SettingMenu& m) { return m.onVibrate.Get(); },
     [](const SettingMenu& m) { return m.offVibrate.Get(); },
     [](const UserConfig& c) { return c.Vibrate(); }},
    {"colour-blind aid", Keys::colorBlindAid, false, [](SettingMenu& m) { m.PressedColorBlindBtn(); },
     [](const SettingMenu& m) { return m.onColorBlind.Get(); },
     [](const SettingMenu& m) { return m.offColorBlind.Get(); },
     [](const UserConfig& c) { return c.ColorBlindAid(); }},
    {"tap to pour", Keys::tapToPour, false, [](SettingMenu& m) { m.PressedTapToPourBtn(); },
     [](const SettingMenu& m) { return m.onTapToPour.Get(); },
     [](const SettingMenu& m) { return m.offTapToPour.Get(); },
     [](const UserConfig& c) { return c.TapToPour(); }},
    {"reduced motion", Keys::reducedMotion, false, [](SettingMenu& m) { m.PressedReducedMotionBtn(); },
     [](const SettingMenu& m) { return m.onReducedMotion.Get(); },
     [](const SettingMenu& m) { return m.offReducedMotion.Get(); },
     [](const UserConfig& c) { return c.ReducedMotion(); }},
};

TEST_F(SettingMenuTest, EverySwitchIsStoredAtOnceAndItsPictureFollows) {
  for (const Switch& s : kSwitches) {
    SCOPED_TRACE(s.name);
    // The first press must move away from the default and the second must return to it, so each
    // switch is seen in both states and is left as it began.
    for (const bool expected : {!s.byDefault, s.byDefault}) {
      s.press(*menu);
      // The fallback of -1 tells a missing key from a stored 0, so a switch that was not written
      // cannot pass as off.
      EXPECT_EQ(world->prefs()->GetInt(s.key, -1), expected ? 1 : 0) << "stored by the press itself";
      EXPECT_EQ(s.read(UserConfig::Instance()), expected);
      EXPECT_EQ(s.on(*menu)->activeSelf(), expected);
      EXPECT_EQ(s.off(*menu)->activeSelf(), !expected);
    }
  }
  // Two presses on music give false and then true; the ten presses on the other five switches must
  // add nothing to the list.
  EXPECT_EQ(musicEvents, (std::vector<bool>{false, true})) << "only the music switch is announced";
}

TEST_F(SettingMenuTest, SettingsComeBackAfterARestart) {
  // A single press leaves each switch at the opposite of its default, so a restart that fell back
  // to defaults would be noticed.
  for (const Switch& s : kSwitches) s.press(*menu);
  // A new run: a new world over the same file, and a fresh progress object bound to it.
  world.reset();
  // The old world and the store it owned are gone by now, so the file is opened afresh and the
  // values have to come from disk.
  world = std::make_unique<engine::World>();
  world->SetPrefs(std::make_unique<engine::Prefs>(folder / "progress.db"));
  // Only the screen templates are registered this time; the popup is opened without setting up the
  // sound manager again.
  dm::RegisterScreenTemplates(world->resources());
  UserConfig::Instance().Init();
  OpenMenu();
  for (const Switch& s : kSwitches) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(s.read(UserConfig::Instance()), !s.byDefault);
    EXPECT_EQ(s.on(*menu)->activeSelf(), !s.byDefault) << "the switch shows the stored value at start";
  }
}

TEST_F(SettingMenuTest, MusicOffSilencesTheMusicAndOnBringsItBack) {
  music->PlayBGMusic("Music", true, true);
  RunFrames(70);
  ASSERT_TRUE(music->bgMusic()->IsPlaying());
  menu->PressedMusicBtn();
  EXPECT_TRUE(music->fadeOuting()) << "the music starts to go in the frame of the press";
  // Sixty-one frames are one second and one frame, by which time the fade must be over and
  // playback stopped, not just quiet.
  RunFrames(61);
  EXPECT_FALSE(music->bgMusic()->IsPlaying());
  menu->PressedMusicBtn();
  RunFrames(70);
  EXPECT_TRUE(music->bgMusic()->IsPlaying());
  // Playing is not enough: the volume must also have climbed back to the manager's full level
  // after the fade.
  EXPECT_FLOAT_EQ(music->bgMusic()->Volume(), music->volume);
}

}  // namespace
