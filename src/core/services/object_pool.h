#pragma once

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

#include "engine/resources/resources.h"
#include "engine/routine/behaviour.h"
#include "engine/scene/game_object.h"

namespace dm {

/// Reuses copies of templates instead of creating and destroying them. Only templates with a pool
/// (start-up pools or CreatePool) are reused; copies of others are made new and destroyed on Recycle.
class ObjectPool final : public engine::Behaviour {
 public:
  /// When the start-up pools are built.
  enum class StartupPoolMode { Awake = 0, Start = 1, CallManually = 2 };
  struct StartupPool {
    int size = 0;
    const engine::Template* prefab = nullptr;
  };

  StartupPoolMode startupPoolMode = StartupPoolMode::Awake;
  std::vector<StartupPool> startupPools;

  /// The registered pool, or null; never creates one.
  [[nodiscard]] static ObjectPool* Existing() noexcept { return registered.Get(); }
  /// The pool: registered, else found in the scene, else a new "ObjectPool" object at the origin.
  static ObjectPool& GetOrCreate();
  /// Builds the start-up pools once.
  static void CreateStartupPools();
  /// Gives `prefab` a pool holding `initialPoolSize` inactive copies; nothing if it has one.
  static void CreatePool(const engine::Template& prefab, int initialPoolSize);
  /// An active copy under `parent` (root when null) at local position 0 and identity rotation.
  static engine::GameObject& Spawn(const engine::Template& prefab, engine::Transform* parent = nullptr);
  /// Takes a copy back (inactive, under the pool); destroys objects the pool did not hand out.
  static void Recycle(engine::GameObject& object);
  [[nodiscard]] static bool IsSpawned(const engine::GameObject& object);
  [[nodiscard]] static int CountPooled(const engine::Template& prefab);
  [[nodiscard]] static int CountSpawned(const engine::Template& prefab);

  void Awake() override;
  void Start() override;

 private:
  void BuildStartupPools();
  /// Puts a copy it handed out back; false for any other object.
  bool TakeBack(engine::GameObject& object);

  /// A copy and the template revision it was built from; a replaced template's old copies are not reused.
  struct PooledCopy {
    engine::Ref<engine::GameObject> object;
    std::uint32_t revision = 0;
  };
  struct SpawnedCopy {
    const engine::Template* prefab = nullptr;
    std::uint32_t revision = 0;
  };

  std::unordered_map<const engine::Template*, std::deque<PooledCopy>> pooledObjects;
  std::unordered_map<engine::Ref<engine::GameObject>, SpawnedCopy> spawnedObjects;
  bool startupPoolsCreated = false;
  static inline engine::Ref<ObjectPool> registered;
};

/// Shortcuts reading like the pool's own operations.
inline engine::GameObject& Spawn(const engine::Template& prefab, engine::Transform* parent = nullptr) {
  return ObjectPool::Spawn(prefab, parent);
}
inline void Recycle(engine::GameObject& object) {
  ObjectPool::Recycle(object);
}

}  // namespace dm
