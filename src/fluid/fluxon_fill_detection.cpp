#include <span>

#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "fluid/fluxon_spawner.h"

namespace dm {
namespace {
constexpr double kRearmSeconds = 0.2;
}

int Fluxon_Spawner::ParticleLayer() {
  if (ParticlesLayer >= 0) return ParticlesLayer;
  if (const engine::GameObject* first =
          WaterDropsObjects.empty() ? nullptr : WaterDropsObjects.front().Get()) {
    return first->layer();
  }
  return DropObject ? world().resources().Inspect(*DropObject).layer() : 0;
}

void Fluxon_Spawner::RestoreCheckingFillShape() {
  StartRoutine(RearmFillCheck());
}

engine::Routine Fluxon_Spawner::RearmFillCheck() {
  co_await engine::Wait(kRearmSeconds);
  breakCheckOnFill = true;
  checkOnFillComplete = false;
  const auto wanted = static_cast<std::size_t>(std::max(ShapeFillCollider2DCount, 0));
  // A list of another length must be wired again: it becomes empty slots, which never fire.
  if (!ShapeFillCollider2D.empty() && ShapeFillCollider2D.size() != wanted) {
    ShapeFillCollider2D.assign(wanted, engine::Ref<engine::Collider2D>());
  }
}

// Counts every collider of the particles' colliding layers in each watched shape, once per physics step.
engine::Routine Fluxon_Spawner::CheckOnFill() {
  checkOnFillRunning = true;
  const engine::PhysicsWorld2D* physics = engine::PhysicsWorld2D::Of(world());
  engine::ContactFilter2D filter;
  filter.useTriggers = true;
  if (physics) filter.SetLayerMask(physics->GetLayerCollisionMask(ParticleLayer()));
  fillResults.assign(static_cast<std::size_t>(std::max(DropCount, 0)), nullptr);
  while (!breakCheckOnFill && physics) {
    const float required =
        static_cast<float>(FluxonEmissionType == EmissionType::FillerCollider ? DropsUsed : DropCount);
    // By index: a listener may rewire the list while it is being examined.
    for (std::size_t i = 0; i < ShapeFillCollider2D.size(); ++i) {
      const engine::Collider2D* shape = ShapeFillCollider2D[i].Get();
      if (!shape) continue;
      const int inside = shape->OverlapCollider(filter, std::span(fillResults));
      // An empty shape is never filled, even when nothing is required (no particle placed yet).
      if (inside == 0 || static_cast<float>(inside) < ShapeFillAccuracy * required) continue;
      InvokeOnShapeFill(&Acting().gameObject(), &shape->gameObject());
      breakCheckOnFill = true;
      checkOnFillComplete = true;
    }
    if (breakCheckOnFill) break;
    co_await engine::FixedStep();
  }
  checkOnFillRunning = false;
  breakCheckOnFill = false;
}

}  // namespace dm
