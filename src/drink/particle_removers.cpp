/*
 * Clears away what falls out of play: both triggers switch off liquid particles, and one of them
 * also returns toppings to the pool.
 */
#include "drink/particle_removers.h"

#include "core/level/ingame_manager.h"
#include "core/services/object_pool.h"
#include "drink/machine.h"
#include "drink/topping.h"
#include "engine/physics/collider_2d.h"
#include "engine/scene/game_object.h"
#include "fluid/metaball_particle_class.h"

namespace dm {
namespace {

void SwitchOffParticle(engine::GameObject& object) {
  MetaballParticleClass* particle = object.GetComponent<MetaballParticleClass>();
  // Particles already off are left alone, so touching several triggers switches one off just once.
  if (particle && particle->Active()) particle->SetActive(false);
}

}  // namespace

void DestroyParticle::OnTriggerEnter2D(engine::Collider2D& other) {
  SwitchOffParticle(other.gameObject());
}

void DeleteParticles::OnTriggerEnter2D(engine::Collider2D& other) {
  engine::GameObject& fallen = other.gameObject();
  SwitchOffParticle(fallen);
  // Anything that is not a topping ends here, so liquid particles are switched off but not
  // recycled.
  if (!fallen.GetComponent<Topping>()) return;
  // Forgotten by the machine first, so its reset does not recycle the topping a second time.
  const IngameManager* manager = ingame.Get();
  if (Machine* machine = manager ? manager->machine.Get() : nullptr) machine->RemoveTopping(fallen);
  Recycle(fallen);
}

}  // namespace dm
