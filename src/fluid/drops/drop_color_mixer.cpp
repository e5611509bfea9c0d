#include "fluid/drops/drop_color_mixer.h"

#include <memory>

#include "engine/physics/collider_2d.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"

namespace dm::drops {
namespace {

constexpr engine::ShaderProperty kDropColor = engine::Shader::PropertyId("_Drop_Color");
constexpr float kSameColorSquaredDistance = 1e-10f;

[[nodiscard]] engine::Material* MaterialOf(const engine::GameObject& object) {
  const engine::Renderer* renderer = object.GetComponent<engine::Renderer>();
  return renderer ? renderer->materialHandle().get() : nullptr;
}

}  // namespace

engine::Material* DropColorMixer::material() const noexcept {
  return MaterialOf(gameObject());
}

// Drops share the spawner's material; each needs its own so that mixing colours one drop, not all.
void DropColorMixer::Start() {
  engine::Renderer* renderer = gameObject().GetComponent<engine::Renderer>();
  if (!renderer || !renderer->materialHandle()) return;
  auto own = std::make_shared<engine::Material>(*renderer->materialHandle());
  ownColor = own->GetColor(kDropColor);
  renderer->SetMaterial(std::move(own));
}

void DropColorMixer::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (!mixColors || !collision.collider) return;
  const engine::GameObject& other = collision.collider->gameObject();
  if (other.layer() != kLiquidLayer) return;
  engine::Material* mine = material();
  engine::Material* theirs = MaterialOf(other);
  if (!mine || !theirs || mine == theirs) return;
  const glm::vec4 otherColor = theirs->GetColor(kDropColor);
  const glm::vec4 difference = otherColor - ownColor;
  if (glm::dot(difference, difference) < kSameColorSquaredDistance) return;
  // Mixed from both materials as they are now: the other drop may have mixed with this one already.
  const glm::vec3 mean = (glm::vec3(mine->GetColor(kDropColor)) + glm::vec3(otherColor)) * 0.5f;
  const glm::vec4 mixed(mean, 0.0f);
  mine->SetColor(kDropColor, mixed);
  theirs->SetColor(kDropColor, mixed);
  ownColor = mixed;
}

}  // namespace dm::drops
