/*
 * Plays scripted presses, locks and releases on AnimatedButton and AnimatedPointer, and compares
 * graphic scale, pressed flag and event counts after every step. PressControls builds one control
 * at the screen centre and turns each Act into a pointer event or a change on the control; the
 * tests walk their scripts through it. PressControlsWithSound adds prefs, audio and the sound
 * manager, so that the same input can be judged by the number of sounds played.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/progress/user_config.h"
#include "core/services/sound_manager.h"
#include "core/services/sound_templates.h"
#include "engine/audio/audio_clip_store.h"
#include "engine/audio/audio_device.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_scene.h"
#include "support/temp_folder.h"
#include "ui/controls/animated_button.h"
#include "ui/controls/animated_pointer.h"

namespace {
using dm::AnimatedButton;
using dm::AnimatedPointer;
using engine::PointerButton;

// The screen centre, where MakeControl puts its 300 x 160 control, so a press or release here
// lands on it.
constexpr glm::vec2 kOnControl{540, 960};

enum class Act {
  PressPrimary,
  ReleasePrimary,
  PressSecondary,
  ReleaseSecondary,
  Lock,
  Unlock,
  PressFromCode,
  Disable
};

// What must hold right after one action. The counts are running totals for the script, not what
// the step itself added.
struct Step {
  Act act;
  float scale;     // of the graphic after the step
  bool pressed;    // isCLicked after the step
  int first;       // clicks (button) or presses (pointer) so far
  // Defaults to 0 so that button scripts, which have no release event to count, can leave it out.
  int second = 0;  // releases so far (pointer only)
};

struct Script {
  const char* label;
  std::vector<Step> steps;
};

class PressControls : public ui_test::UiScene {
 protected:
  // A 300 x 160 control at the screen centre whose own graphic shrinks.
  template <class Control>
  Control& MakeControl() {
    auto& canvas = MakeCanvas();
    auto& image = ImageElement("control", canvas.transform(), {0, 0}, {300, 160});
    auto& control = image.gameObject().template AddComponent<Control>();
    // The control scales the transform in this slot; here it is the control's own, but the slot
    // may also be empty.
    control.tf = image.transform();
    return control;
  }

  template <class Control>
  void Do(Act act, Control& control) {
    switch (act) {
      case Act::PressPrimary:
        return Press(kOnControl);
      case Act::ReleasePrimary:
        return Release(kOnControl);
      case Act::PressSecondary:
        return Press(kOnControl, PointerButton::Secondary);
      case Act::ReleaseSecondary:
        return Release(kOnControl, PointerButton::Secondary);
      case Act::Lock:
        control.interactable = false;
        return;
      case Act::Unlock:
        control.interactable = true;
        return;
      case Act::Disable:
        // Stronger than Lock: a locked button still clicks when pressed from code, a disabled one
        // does not.
        control.SetEnabled(false);
        return;
      case Act::PressFromCode:
        // Generates no call for a control type without Press(), which lets one Do serve both kinds
        // of control.
        if constexpr (requires { control.Press(); }) control.Press();
        return;
    }
  }
};

TEST_F(PressControls, AButtonShrinksWhileHeldAndClicksOnACompletedTap) {
  using enum Act;
  // The click follows the primary press and release, not isCLicked: in the third script a
  // secondary release has already cleared the flag and restored the scale, yet the primary release
  // still clicks. In the fourth, unlocking alone restores nothing, and the new press keeps the
  // graphic at 0.9 instead of shrinking it again to 0.81.
  const Script scripts[] = {
      {"tap", {{PressPrimary, 0.9f, true, 0}, {ReleasePrimary, 1, false, 1}}},
      {"secondary press does nothing", {{PressSecondary, 1, false, 0}, {ReleaseSecondary, 1, false, 0}}},
      {"a secondary release still restores",
       {{PressPrimary, 0.9f, true, 0},
        {PressSecondary, 0.9f, true, 0},
        {ReleaseSecondary, 1, false, 0},
        {ReleasePrimary, 1, false, 1}}},
      {"locked while held stays shrunk until a release after unlocking",
       {{PressPrimary, 0.9f, true, 0},
        {Lock, 0.9f, true, 0},
        {ReleasePrimary, 0.9f, true, 0},
        {PressPrimary, 0.9f, true, 0},
        {ReleasePrimary, 0.9f, true, 0},
        {Unlock, 0.9f, true, 0},
        {PressPrimary, 0.9f, true, 0},
        {ReleasePrimary, 1, false, 1}}},
      {"locked: no click, but a press from code clicks",
       {{Lock, 1, false, 0},
        {PressPrimary, 1, false, 0},
        {ReleasePrimary, 1, false, 0},
        {PressFromCode, 1, false, 1}}},
      {"disabled: nothing at all",
       {{Disable, 1, false, 0},
        {PressFromCode, 1, false, 0},
        {PressPrimary, 1, false, 0},
        {ReleasePrimary, 1, false, 0}}},
  };
  // With no sound manager alive the controls must still work, and no sound can affect these
  // results.
  ASSERT_EQ(dm::SoundManager::Existing(), nullptr) << "these controls run silently";
  for (const Script& script : scripts) {
    AnimatedButton& button = MakeControl<AnimatedButton>();
    int clicks = 0;
    // The listener writes to a local of this pass, so the button has to be destroyed before the
    // pass ends.
    button.onClick().AddListener(button, [&] { ++clicks; });
    for (std::size_t i = 0; i < script.steps.size(); ++i) {
      const Step& step = script.steps[i];
      Do(step.act, button);
      const std::string where = std::string(script.label) + ", step " + std::to_string(i);
      EXPECT_NEAR(button.tf->localScale().x, step.scale, 1e-5) << where;
      EXPECT_EQ(button.isCLicked, step.pressed) << where;
      EXPECT_EQ(clicks, step.first) << where;
    }
    // Removes the canvas along with the control, so the next script's control is alone at the
    // point being pressed.
    world->DestroyImmediate(button.transform().root().gameObject());
  }
}

TEST_F(PressControls, APointerReportsPressAndReleaseWhileItsGraphicShrinks) {
  using enum Act;
  // Unlike a button, a pointer reports each half of a press by itself. A secondary release
  // therefore counts as a release without any press before it, and in the last script the release
  // lost to the lock leaves two presses against one release.
  const Script scripts[] = {
      {"hold", {{PressPrimary, 0.9f, true, 1, 0}, {ReleasePrimary, 1, false, 1, 1}}},
      {"secondary: no press, the release is still reported",
       {{PressSecondary, 1, false, 0, 0}, {ReleaseSecondary, 1, false, 0, 1}}},
      {"locked", {{Lock, 1, false, 0, 0}, {PressPrimary, 1, false, 0, 0}, {ReleasePrimary, 1, false, 0, 0}}},
      {"locked while held",
       {{PressPrimary, 0.9f, true, 1, 0},
        {Lock, 0.9f, true, 1, 0},
        {ReleasePrimary, 0.9f, true, 1, 0},
        {Unlock, 0.9f, true, 1, 0},
        {PressPrimary, 0.9f, true, 2, 0},
        {ReleasePrimary, 1, false, 2, 1}}},
  };
  for (const Script& script : scripts) {
    AnimatedPointer& pointer = MakeControl<AnimatedPointer>();
    int downs = 0;
    int ups = 0;
    pointer.onPointDown().AddListener(pointer, [&] { ++downs; });
    pointer.onPointUp().AddListener(pointer, [&] { ++ups; });
    for (std::size_t i = 0; i < script.steps.size(); ++i) {
      const Step& step = script.steps[i];
      Do(step.act, pointer);
      const std::string where = std::string(script.label) + ", step " + std::to_string(i);
      EXPECT_NEAR(pointer.tf->localScale().x, step.scale, 1e-5) << where;
      EXPECT_EQ(pointer.isCLicked, step.pressed) << where;
      EXPECT_EQ(downs, step.first) << where;
      EXPECT_EQ(ups, step.second) << where;
    }
    world->DestroyImmediate(pointer.transform().root().gameObject());
  }
}

TEST_F(PressControls, ReplacedEventsAndAnEmptyGraphicSlotAreHonoured) {
  AnimatedButton& button = MakeControl<AnimatedButton>();
  // Empties the slot MakeControl filled, so the press below has no graphic to shrink.
  button.tf.Reset();
  int oldCalls = 0;
  int newCalls = 0;
  button.onClick().AddListener(button, [&] { ++oldCalls; });
  engine::Signal<> replacement;
  // The listener is added before the move and has to travel with the signal into the button.
  replacement.AddListener(button, [&] { ++newCalls; });
  // Replaces the whole signal, so the listener added to the old one must stay silent on the click.
  button.SetOnClick(std::move(replacement));
  Press(kOnControl);
  EXPECT_TRUE(button.isCLicked) << "pressed even with nothing to shrink";
  Release(kOnControl);
  EXPECT_EQ(oldCalls, 0);
  EXPECT_EQ(newCalls, 1);
}

// The same controls with the game's sound manager running on the dummy audio driver.
class PressControlsWithSound : public PressControls {
 protected:
  // Prefs, audio services, sound templates and user config are put in place before InitInstance
  // creates the sound manager.
  void SetUp() override {
    world->SetPrefs(std::make_unique<engine::Prefs>(folder / "progress.db"));
    world->services().Attach(device);
    world->services().Attach(clips);
    dm::RegisterSoundTemplates(world->resources());
    dm::UserConfig::Instance().Init();
    engine::GameObject& root = world->CreateObject("GameManager");
    dm::SoundManager::InitInstance(&root.transform());
    // Fatal on purpose: Plays() dereferences this instance without a check.
    ASSERT_NE(dm::SoundManager::Existing(), nullptr);
    RunFrames(1);
  }
  // Counts one-shot sounds since the manager was created, so the expected numbers keep growing
  // through a test.
  [[nodiscard]] int Plays() const { return dm::SoundManager::Existing()->sound()->OneShotCount(); }

  dm::test::TempFolder folder;
  // Has to stay above clips, which is constructed from it; members are built in the order they are
  // declared and destroyed in reverse.
  engine::AudioDevice device;
  engine::AudioClipStore clips{device, DM_ASSETS_DIR};
};

TEST_F(PressControlsWithSound, APointerSoundsOnPressAButtonOnItsClick) {
  AnimatedPointer& pointer = MakeControl<AnimatedPointer>();
  Press(kOnControl);
  EXPECT_EQ(Plays(), 1) << "the pointer sounds as the finger goes down";
  RunFrames(10);
  Release(kOnControl);
  EXPECT_EQ(Plays(), 1) << "and not on release";
  // The button made next takes the same place on screen, so the pointer goes first and cannot add
  // a sound of its own.
  world->DestroyImmediate(pointer.gameObject());

  AnimatedButton& button = MakeControl<AnimatedButton>();
  RunFrames(10);
  Press(kOnControl);
  EXPECT_EQ(Plays(), 1) << "a button is quiet while held";
  Release(kOnControl);
  EXPECT_EQ(Plays(), 2) << "and sounds on the click";
  RunFrames(10);
  // No pointer event is involved here, so the third sound comes from the click itself and not from
  // touch input.
  button.Press();
  EXPECT_EQ(Plays(), 3) << "a press from code sounds too";
}

}  // namespace
