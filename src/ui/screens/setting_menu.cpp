/*
 * Runs the settings popup: each press flips one value in UserConfig and then redraws that switch
 * from the stored value. Music and the colour-blind aid also pass the change on, the first by an
 * event and the second by a direct call to the level screen. Opening ends running tap pours and
 * brings up the ad when the motion completes; closing takes the ad away.
 */
#include "ui/screens/setting_menu.h"

#include "core/progress/user_config.h"
#include "core/services/event_variables.h"
#include "engine/events/event_bus.h"
#include "engine/scene/world.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "monetisation/torvane_bridge.h"
#include "ui/screens/ingame_menu.h"
#include "ui/screens/popup_motion.h"
#include "ui/screens/ui_manager.h"

namespace dm {
namespace {

// Keeps exactly one picture of a pair active; a missing picture is skipped.
void ShowSwitch(engine::Ref<engine::GameObject>& onPicture, engine::Ref<engine::GameObject>& offPicture,
                bool on) {
  if (engine::GameObject* picture = onPicture.Get()) picture->SetActive(on);
  if (engine::GameObject* picture = offPicture.Get()) picture->SetActive(!on);
}

// Null when there is no screen manager or it holds no level screen, so callers must check.
IngameMenu* LevelScreen() {
  UIManager* screens = UIManager::Existing();
  return screens ? screens->ingameMenu.Get() : nullptr;
}

}  // namespace

void SettingMenu::Start() {
  // Draws each switch once. Later redraws come from the Pressed methods, so a setting changed
  // elsewhere needs its SetState method called to show here.
  UIMenu::Start();
  SetStateSound();
  SetStateMusic();
  SetStateVibrate();
  SetStateColorBlind();
  SetStateTapToPour();
  SetStateReducedMotion();
}

void SettingMenu::Show() {
  // Calls UIMenu::Show and not PopupMenu::Show, because the opening motion is started below to get
  // hold of its tween; going through PopupMenu would start it twice.
  UIMenu::Show();
  // A tapped pour must not run on unseen behind the dialog.
  if (IngameMenu* level = LevelScreen()) {
    // Both values of the flag are passed, so neither kind of tap pour is left running.
    level->EndTapPours(false);
    level->EndTapPours(true);
  }
  engine::Transform* dialog = body.Get();
  if (!dialog) return;
  // With reduced motion Open still returns a full-length tween, so the ad waits the same 0.5 s.
  popup_motion::Open(backdrop.Get(), *dialog).OnComplete(*this, [] {
    if (TorvaneBridge* bridge = TorvaneBridge::instance()) bridge->ShowMRECs();
  });
}

void SettingMenu::Hide() {
  // With caching off the base destroys this screen, so the code after this call uses no member of
  // it.
  PopupMenu::Hide();
  if (TorvaneBridge* bridge = TorvaneBridge::instance()) bridge->HideMRECs(true);
}

void SettingMenu::PressedMusicBtn() {
  UserConfig& settings = UserConfig::Instance();
  settings.SetMusic(!settings.Music());
  // Sent after the new value is stored, so the event and UserConfig agree for every listener.
  world().events().Emit(EventVariables::ChangeMusic, engine::EventValue{settings.Music()});
  SetStateMusic();
}

void SettingMenu::PressedSoundBtn() {
  UserConfig& settings = UserConfig::Instance();
  settings.SetSound(!settings.Sound());
  SetStateSound();
}

void SettingMenu::PressedVibrateBtn() {
  UserConfig& settings = UserConfig::Instance();
  settings.SetVibrate(!settings.Vibrate());
  SetStateVibrate();
}

void SettingMenu::PressedColorBlindBtn() {
  UserConfig& settings = UserConfig::Instance();
  settings.SetColorBlindAid(!settings.ColorBlindAid());
  SetStateColorBlind();
  // The aid is stored first and the level screen told afterwards; with no level screen there is
  // nothing to refresh.
  if (IngameMenu* level = LevelScreen()) level->ApplyColourAid();
}

void SettingMenu::PressedTapToPourBtn() {
  UserConfig& settings = UserConfig::Instance();
  settings.SetTapToPour(!settings.TapToPour());
  SetStateTapToPour();
}

void SettingMenu::PressedReducedMotionBtn() {
  UserConfig& settings = UserConfig::Instance();
  // The motion code reads this at each opening and closing, so the closing of this very popup
  // already follows the new choice.
  settings.SetReducedMotion(!settings.ReducedMotion());
  SetStateReducedMotion();
}

// Like its siblings, reads the setting back from UserConfig instead of taking a flag, so the
// picture cannot drift from what is stored.
void SettingMenu::SetStateMusic() {
  ShowSwitch(onMusic, offMusic, UserConfig::Instance().Music());
}
void SettingMenu::SetStateSound() {
  ShowSwitch(onSound, offSound, UserConfig::Instance().Sound());
}
void SettingMenu::SetStateVibrate() {
  ShowSwitch(onVibrate, offVibrate, UserConfig::Instance().Vibrate());
}
void SettingMenu::SetStateColorBlind() {
  ShowSwitch(onColorBlind, offColorBlind, UserConfig::Instance().ColorBlindAid());
}
void SettingMenu::SetStateTapToPour() {
  ShowSwitch(onTapToPour, offTapToPour, UserConfig::Instance().TapToPour());
}
void SettingMenu::SetStateReducedMotion() {
  ShowSwitch(onReducedMotion, offReducedMotion, UserConfig::Instance().ReducedMotion());
}

}  // namespace dm
