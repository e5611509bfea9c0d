#include "drink/topping.h"

#include "core/game/game_manager.h"
#include "core/services/event_variables.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace dm {
namespace {

bool TouchesLiquid(const engine::Collision2D& collision) {
  return collision.collider && collision.collider->gameObject().CompareTag(GameTags::kFluid);
}

}  // namespace

void Topping::OnStart(int toppingId) {
  ID = toppingId;
  if (engine::Rigidbody2D* rb = Body()) {
    rb->SetSimulated(true);
    // A pooled topping would otherwise fly off with the speed it had when its last drink was cleared.
    rb->SetVelocity({0.0f, 0.0f});
    rb->SetAngularVelocity(0.0f);
  }
}

void Topping::Start() {
  gameObject().SetLayer(GameLayers::kNewTopping);
}

void Topping::FixedUpdate() {
  engine::Rigidbody2D* rb = Body();
  if (!rb) return;
  velocity = rb->velocity();
  if (velocity.y > maxY) maxY = velocity.y;
  // Pops out of the liquid are capped so a topping cannot be flung out of the cup.
  if (velocity.y >= kMaxRiseSpeed) rb->SetVelocity({velocity.x, kMaxRiseSpeed});
}

engine::Rigidbody2D* Topping::Body() {
  if (!body) body = gameObject().GetComponent<engine::Rigidbody2D>();
  return body.Get();
}

void ToppingBottom::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (active || !TouchesLiquid(collision)) return;
  active = true;
  gameObject().SetLayer(GameLayers::kWetTopping);
}

void ToppingTop::Start() {
  rb = gameObject().GetComponent<engine::Rigidbody2D>();
  const GameManager* manager = GameManager::Existing();
  liquidMask = manager ? manager->layerWater : engine::LayerBit(GameLayers::kLiquid);
  // Kept for the cover step to hook into later; nothing needs to happen on it yet.
  coverCup = engine::Subscription(world().events(), *this, EventVariables::CoverCup,
                                  [](const engine::EventArgs&) {});
}

void ToppingTop::FixedUpdate() {
  if (state != 1) return;
  engine::Rigidbody2D* floating = rb.Get();
  const engine::PhysicsWorld2D* physics = engine::PhysicsWorld2D::Of(world());
  if (!floating || !physics) return;
  const glm::vec2 centre(transform().position());
  const int touching = physics->OverlapCircle(centre, kProbeRadius, liquidMask, probeHits);
  if (touching > 0)
    floating->AddForce({0.0f, floating->gravityScale() * kLiftFactor}, engine::ForceMode2D::Force);
}

void ToppingTop::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (state != 0 || !TouchesLiquid(collision)) return;
  state = 1;
  gameObject().SetLayer(GameLayers::kWetTopping);
}

}  // namespace dm
