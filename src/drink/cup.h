#pragma once

#include "engine/routine/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/scene/owned_callback.h"

namespace engine {
class ParticleEffect;
class Rigidbody2D;
class SpriteRenderer;
}  // namespace engine

namespace dm {

/// The vessel: slides its lid on in the skin in use, shakes the closed cup by turning its body back and
/// forth, and wears one sticker at a time.
class Cup final : public engine::Behaviour {
 public:
  static constexpr float kLidStartY = 2.67f;
  static constexpr float kLidRestY = 0.67f;
  static constexpr float kLidSeconds = 0.5f;
  static constexpr float kLidStartAlpha = 0.3f;
  /// The shake ends within this many degrees of upright.
  static constexpr float kRestTolerance = 0.1f;

  engine::Ref<engine::GameObject> cupLidObj;
  engine::Ref<engine::SpriteRenderer> cupHeadRend;
  engine::Ref<engine::ParticleEffect> vfx_Sticker;
  engine::Ref<engine::Rigidbody2D> rb2D;
  bool isShaked = false;
  int directionShake = 1;
  int countShake = 0;
  float maxAngleShake = 15.0f;
  float speedShake = 150.0f;
  float maxCountShake = 4.0f;
  engine::Ref<engine::Transform> stickerParent;
  engine::OwnedCallback<> evt;  ///< called when the shake ends

  /// Hides the lid.
  void UnCover();
  /// Slides the lid on, calls evtStart, shakes, and calls evtEnd once the cup is upright again.
  void Cover(engine::OwnedCallback<> evtStart, engine::OwnedCallback<> evtEnd);
  /// Starts a shake that calls `onEnd` when over.
  void Shake(engine::OwnedCallback<> onEnd);
  /// Stops a cover or shake under way without calling its steps, and takes the lid off.
  void CancelCover();
  /// Puts sticker `ID` on the cup.
  void SpawnSticker(int ID);
  /// Takes the first sticker off, if there is one.
  void RemoveSticker();
  /// Puts the picture of the skin in use on the lid.
  void PaintLid();

  /// Hides the lid and follows "ChangeSkin": a covered cup repaints its lid at once.
  void Start() override;
  void FixedUpdate() override;

 private:
  void EndShake();
};

}  // namespace dm
