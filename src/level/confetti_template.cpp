/*
 * Builds the confetti template from a particle effect, its drawer and a recycler that watches the
 * effect and returns the object when the burst has stopped.
 */
#include "level/confetti_template.h"

#include "core/services/object_pool.h"
#include "core/services/sorting_orders.h"
#include "engine/fx/fx_drawer.h"
#include "engine/fx/particle_effect.h"
#include "engine/resources/resources.h"
#include "engine/routine/behaviour.h"
#include "engine/scene/game_object.h"
#include "level/cut_scene_manager.h"

namespace dm {
namespace {

// Hands a played effect back once it is over, so a win's confetti never piles up.
class EffectRecycler final : public engine::Behaviour {
 public:
  // Fetched on each enable, so an object taken from the pool again gets its effect afresh; without
  // one, Update does nothing.
  void OnEnable() override { effect = gameObject().GetComponent<engine::ParticleEffect>(); }
  void Update() override {
    const engine::ParticleEffect* burst = effect.Get();
    if (burst && !burst->isPlaying()) ObjectPool::Recycle(gameObject());
  }

 private:
  engine::Ref<engine::ParticleEffect> effect;
};

}  // namespace

void RegisterConfettiTemplate(engine::Resources& resources) {
  resources.Register(CutSceneManager::kConfettiPath, [](engine::GameObject& root) {
    auto& effect = root.AddComponent<engine::ParticleEffect>(engine::ParticleEffect::ConfettiPreset());
    // With this off, the recycler would find an idle burst and hand the object back at its first
    // Update.
    effect.playOnEnable = true;
    effect.sortingOrder = SortingOrders::kConfetti;
    root.AddComponent<engine::FxDrawer<engine::ParticleEffect>>();
    root.AddComponent<EffectRecycler>();
  });
}

}  // namespace dm
