#include "ui/meta/auto_destroy.h"

#include "core/services/object_pool.h"
#include "engine/scene/game_object.h"

namespace dm {

void AutoDestroy::OnEnable() {
  engine::Ref<AutoDestroy> self(this);
  pending = Invoke(
      [self] {
        if (AutoDestroy* alive = self.Get()) alive->DestroyObj();
      },
      delay);
}

// A recycled object may come back before the old delay ran out; that delay must not fire then.
void AutoDestroy::OnDisable() {
  StopRoutine(pending);
}

void AutoDestroy::DestroyObj() {
  ObjectPool::Recycle(gameObject());
}

}  // namespace dm
