#pragma once

#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "ui/screens/popup_menu.h"

namespace dm {

/// The settings popup: music, sound and vibration, then the colour-blind aid, tap to pour and reduced
/// motion, each a switch stored at once. The music switch is announced as "ChangeMusic" so the music
/// starts or stops at once. `backdrop` is the dimming backdrop and `body` the dialog.
class SettingMenu final : public PopupMenu {
 public:
  engine::Ref<engine::GameObject> onMusic, offMusic;
  engine::Ref<engine::GameObject> onSound, offSound;
  engine::Ref<engine::GameObject> onVibrate, offVibrate;
  engine::Ref<engine::GameObject> onColorBlind, offColorBlind;
  engine::Ref<engine::GameObject> onTapToPour, offTapToPour;
  engine::Ref<engine::GameObject> onReducedMotion, offReducedMotion;

  /// Base start, then every switch picture from the stored settings.
  void Start() override;
  /// Opens with the popup motion; the medium rectangle ad shows once the dialog stands.
  void Show() override;
  /// Hides the medium rectangle ad, then closes with the popup motion.
  void Hide() override;

  void PressedBackBtn() { Hide(); }
  /// Music on or off (stored), announced with "ChangeMusic".
  void PressedMusicBtn();
  /// Sound effects on or off (stored); the sound service reads it on every play.
  void PressedSoundBtn();
  void PressedVibrateBtn();
  /// Symbols beside the colours; the in-level screen follows at once.
  void PressedColorBlindBtn();
  /// Tap to pour instead of holding.
  void PressedTapToPourBtn();
  /// Popups and coins appear in place.
  void PressedReducedMotionBtn();

  void SetStateMusic();
  void SetStateSound();
  void SetStateVibrate();
  void SetStateColorBlind();
  void SetStateTapToPour();
  void SetStateReducedMotion();
};

}  // namespace dm
