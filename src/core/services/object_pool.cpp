/*
 * Hands out copies of templates and takes them back for reuse, with the template's address as the
 * key. A copy moves from its template's idle queue to the spawned map in Spawn and back again in
 * TakeBack. It carries the template revision it was built from, so copies of a replaced template
 * are destroyed instead of reused. The static calls work on one registered pool; recycling and
 * counting manage without it when there is none.
 */
#include "core/services/object_pool.h"

#include "engine/scene/world.h"

namespace dm {
using engine::GameObject;
using engine::Template;
using engine::World;

ObjectPool& ObjectPool::GetOrCreate() {
  if (ObjectPool* pool = registered.Get()) return *pool;
  World& world = World::Current();
  if (ObjectPool* found = world.FindObjectOfType<ObjectPool>()) {
    registered = found;
    return *found;
  }
  GameObject& holder = world.CreateObject("ObjectPool");
  return holder.AddComponent<ObjectPool>();
}

void ObjectPool::Awake() {
  // Registered before building, since CreatePool finds its pool through GetOrCreate and not
  // through this object.
  registered = this;
  if (startupPoolMode == StartupPoolMode::Awake) BuildStartupPools();
}

void ObjectPool::Start() {
  if (startupPoolMode == StartupPoolMode::Start) BuildStartupPools();
}

void ObjectPool::CreateStartupPools() {
  GetOrCreate().BuildStartupPools();
}

void ObjectPool::BuildStartupPools() {
  if (startupPoolsCreated) return;
  // Set before the loop, so a nested call made while copies are being instantiated returns at
  // once.
  startupPoolsCreated = true;
  for (const StartupPool& pool : startupPools) {
    if (pool.prefab) CreatePool(*pool.prefab, pool.size);
  }
}

void ObjectPool::CreatePool(const Template& prefab, int initialPoolSize) {
  ObjectPool& pool = GetOrCreate();
  if (pool.pooledObjects.contains(&prefab)) return;
  // Even a size of 0 leaves an entry here, and that entry is what makes Spawn track the template's
  // copies for reuse.
  auto& idle = pool.pooledObjects[&prefab];
  World& world = pool.world();
  for (int i = 0; i < initialPoolSize; ++i) {
    idle.push_back({world.resources().Instantiate(prefab, &pool.transform(), false), prefab.Revision()});
  }
}

GameObject& ObjectPool::Spawn(const Template& prefab, engine::Transform* parent) {
  ObjectPool& pool = GetOrCreate();
  World& world = pool.world();
  const auto found = pool.pooledObjects.find(&prefab);
  if (found == pool.pooledObjects.end()) {
    GameObject& fresh = world.resources().Instantiate(prefab, parent);
    fresh.transform().SetLocalPosition(glm::vec3(0.0f));
    fresh.transform().SetLocalEulerAngles(glm::vec3(0.0f));
    return fresh;
  }
  auto& idle = found->second;
  GameObject* reused = nullptr;
  // The copy that has been idle longest goes first. If the queue runs out, reused stays null and a
  // new copy is made, so the pool grows: a pool of 2 asked for 3 copies holds 3 once they are all
  // recycled.
  while (!idle.empty() && !reused) {
    const PooledCopy copy = idle.front();
    idle.pop_front();
    reused = copy.object.Get();  // copies destroyed while idle are dropped here
    if (reused && copy.revision != prefab.Revision()) {
      world.Destroy(*reused);  // built before the template was replaced
      reused = nullptr;
    }
  }
  GameObject& object = reused ? *reused : world.resources().Instantiate(prefab, &pool.transform(), false);
  object.transform().SetParent(parent, false);
  object.transform().SetLocalPosition(glm::vec3(0.0f));
  object.transform().SetLocalEulerAngles(glm::vec3(0.0f));
  pool.spawnedObjects[engine::Ref<GameObject>(object)] = {&prefab, prefab.Revision()};
  // Activated last, so the copy is already parented, placed and recorded when it becomes active.
  object.SetActive(true);
  return object;
}

void ObjectPool::Recycle(GameObject& object) {
  // Without a pool nothing was handed out, so there is no need to make one.
  ObjectPool* pool = Existing();
  if (!pool || !pool->TakeBack(object)) object.world().Destroy(object);
}

bool ObjectPool::TakeBack(GameObject& object) {
  const auto found = spawnedObjects.find(engine::Ref<GameObject>(object));
  if (found == spawnedObjects.end()) return false;
  // Copied out first, because erase invalidates the iterator.
  const SpawnedCopy spawned = found->second;
  spawnedObjects.erase(found);
  // The spawned entry is already gone, and false makes Recycle destroy the object.
  if (spawned.revision != spawned.prefab->Revision()) return false;  // built from a replaced template
  pooledObjects[spawned.prefab].push_back({object, spawned.revision});
  object.transform().SetParent(&transform(), false);
  object.SetActive(false);
  return true;
}

bool ObjectPool::IsSpawned(const GameObject& object) {
  const ObjectPool* pool = Existing();
  return pool && pool->spawnedObjects.contains(engine::Ref<GameObject>(const_cast<GameObject&>(object)));
}

int ObjectPool::CountPooled(const Template& prefab) {
  const ObjectPool* pool = Existing();
  if (!pool) return 0;
  const auto& pools = pool->pooledObjects;
  const auto found = pools.find(&prefab);
  return found == pools.end() ? 0 : static_cast<int>(found->second.size());
}

int ObjectPool::CountSpawned(const Template& prefab) {
  const ObjectPool* pool = Existing();
  if (!pool) return 0;
  int count = 0;
  // The object test leaves out entries whose copy was destroyed without being recycled.
  for (const auto& [object, copy] : pool->spawnedObjects) count += copy.prefab == &prefab && object ? 1 : 0;
  return count;
}

}  // namespace dm
