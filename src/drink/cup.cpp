#include "drink/cup.h"

#include <cmath>
#include <string>
#include <utility>

#include "core/game/game_manager.h"
#include "core/progress/user_config.h"
#include "core/services/event_variables.h"
#include "core/services/object_pool.h"
#include "core/services/sound_service.h"
#include "engine/core/log.h"
#include "engine/events/event_bus.h"
#include "engine/fx/particle_effect.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"

namespace dm {
namespace {

constexpr std::string_view kLogModule = "drink";

}  // namespace

void Cup::Start() {
  UnCover();
  // A skin chosen while the lid is on shows at once; an uncovered cup paints it at the next cover.
  (void)world().events().Subscribe(*this, EventVariables::ChangeSkin, [this](const engine::EventArgs&) {
    if (const engine::GameObject* lid = cupLidObj.Get(); lid && lid->activeSelf()) PaintLid();
  });
  if (engine::Rigidbody2D* own = gameObject().GetComponent<engine::Rigidbody2D>()) rb2D = own;
}

void Cup::UnCover() {
  if (engine::GameObject* lid = cupLidObj.Get()) lid->SetActive(false);
}

void Cup::Cover(engine::OwnedCallback<> evtStart, engine::OwnedCallback<> evtEnd) {
  auto afterLid = [this, evtStart = std::move(evtStart), evtEnd = std::move(evtEnd)]() mutable {
    evtStart();
    Shake(std::move(evtEnd));
  };
  if (engine::GameObject* lid = cupLidObj.Get()) lid->SetActive(true);
  engine::SpriteRenderer* head = cupHeadRend.Get();
  if (!head) {
    // No lid to slide: the drink still closes after the same time, so the sequence keeps its rhythm.
    Invoke(std::move(afterLid), kLidSeconds);
    return;
  }
  PaintLid();
  head->SetColor({1.0f, 1.0f, 1.0f, kLidStartAlpha});
  engine::tween::Fade(*head, 1.0f, kLidSeconds);
  engine::Transform& headTF = head->transform();
  headTF.SetLocalPosition({0.0f, kLidStartY, 0.0f});
  engine::tween::LocalMoveY(headTF, kLidRestY, kLidSeconds).OnComplete(*this, std::move(afterLid));
}

void Cup::PaintLid() {
  engine::SpriteRenderer* head = cupHeadRend.Get();
  if (!head) return;
  // A missing skin picture leaves the lid blank rather than stopping the drink.
  head->SetSprite(GameManager::LoadSprite("CupHead/" + std::to_string(UserConfig::Instance().SkinUsing())));
}

void Cup::CancelCover() {
  CancelInvokes();
  if (engine::SpriteRenderer* head = cupHeadRend.Get()) {
    world().tweens().Kill(*head);
    world().tweens().Kill(head->transform());
  }
  if (isShaked) {
    isShaked = false;
    Sounds().StopSoundMedium();
    if (engine::Rigidbody2D* body = rb2D.Get()) body->MoveRotation(0.0f);
  }
  evt.Reset();
  UnCover();
}

void Cup::Shake(engine::OwnedCallback<> onEnd) {
  isShaked = true;
  directionShake = 1;
  countShake = 0;
  Sounds().PlaySoundMedium(SoundId::Shake, true, 1.0f);
  evt = std::move(onEnd);
}

void Cup::FixedUpdate() {
  if (!isShaked) return;
  engine::Rigidbody2D* body = rb2D.Get();
  if (!body) {
    // Nothing to turn: the shake is over at once, so the level still ends.
    EndShake();
    return;
  }
  float angle = body->rotation();
  if (angle > 180.0f) angle -= 360.0f;
  if (static_cast<float>(countShake) == maxCountShake && std::abs(angle) < kRestTolerance) {
    body->MoveRotation(0.0f);
    EndShake();
    return;
  }
  if (angle > maxAngleShake || angle < -maxAngleShake) {
    directionShake = -directionShake;
    ++countShake;
  }
  const float turn = world().time().fixedDeltaTime * speedShake * static_cast<float>(directionShake);
  body->MoveRotation(angle + turn);
}

void Cup::EndShake() {
  isShaked = false;
  Sounds().StopSoundMedium();
  // Taken out first: the handler may start the next step of the level, even a new shake.
  const engine::OwnedCallback<> onEnd = std::exchange(evt, {});
  onEnd();
}

void Cup::SpawnSticker(int ID) {
  UserConfig& progress = UserConfig::Instance();
  progress.SetAmountShowSticker(progress.AmountShowSticker() + 1);
  Sounds().PlaySound(SoundId::GetReward);
  if (engine::Transform* holder = stickerParent.Get()) {
    if (engine::GameObject* sticker = GameManager::InstantiateTemplate("Sticker/" + std::to_string(ID))) {
      sticker->transform().SetParent(holder, false);
      sticker->transform().SetLocalPosition(glm::vec3(0.0f));
    }
  } else {
    engine::log::Warn(kLogModule, "cup has no sticker holder; set stickerParent to show sticker {}", ID);
  }
  if (engine::ParticleEffect* effect = vfx_Sticker.Get()) effect->Play();
}

void Cup::RemoveSticker() {
  engine::Transform* holder = stickerParent.Get();
  if (!holder || holder->childCount() == 0) return;
  Recycle(holder->GetChild(0).gameObject());
}

}  // namespace dm
