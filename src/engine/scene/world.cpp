/*
 * Creates GameObjects, switches them and their components on and off, and runs the per-phase
 * callbacks. A component gets Awake, then Enable puts it in its phase lists and the start queue;
 * RunPhase empties that queue before it walks a list, so Start comes ahead of the first phase
 * callback. Hooks may change the hierarchy while a walk is under way, so the activation walks hold
 * Ref handles and the phase lists leave null gaps. The slot numbers stored on objects and
 * components must stay in step with the lists they index.
 */
#include "engine/scene/world.h"

#include <algorithm>
#include <cassert>

#include "engine/core/random.h"
#include "engine/events/event_bus.h"
#include "engine/prefs/prefs.h"
#include "engine/resources/resources.h"
#include "engine/routine/routine_scheduler.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween_manager.h"

namespace engine {
namespace {
World* currentWorld = nullptr;  // the engine's one live world; see World::Current
}

World::World(WorldConfig config)
    : routineScheduler(std::make_unique<RoutineScheduler>(*this)),
      tweenManager(std::make_unique<TweenManager>(*this)),
      sceneManager(std::make_unique<SceneManager>(*this)),
      resourceRegistry(std::make_unique<Resources>(*this)),
      eventBus(std::make_unique<EventBus>()),
      randomGenerator(std::make_unique<Random>(config.seed)) {
  assert(currentWorld == nullptr && "only one World may exist at a time");
  currentWorld = this;
}

World::~World() {
  // Tear down every object while the subsystems still exist, so OnDestroy hooks can use them.
  while (!objects.empty()) {
    // The last object may be a child, so climb to its root and let DestroyTree take the whole
    // hierarchy. Objects that a hook creates meanwhile are caught by the outer loop.
    GameObject* root = objects.back().get();
    while (root->transform().parent()) root = &root->transform().parent()->gameObject();
    DestroyTree(*root);
  }
  tweenManager->Clear();
  routineScheduler->Clear();
  // Services go after the objects that use them, the last registered first.
  systems.clear();
  // Runs before currentWorld is cleared, so World::Current() still works in the destructors of the
  // services.
  serviceRegistry.TearDown();
  currentWorld = nullptr;
}

World& World::Current() noexcept {
  assert(currentWorld && "no World exists");
  return *currentWorld;
}

bool World::Exists() noexcept {
  return currentWorld != nullptr;
}

void World::SetPrefs(std::unique_ptr<Prefs> store) {
  // The old store has to go first, because Add asserts that its type is not registered yet. A null
  // `store` leaves none, and prefs() then returns null.
  serviceRegistry.Remove<Prefs>();
  if (store) serviceRegistry.Add(std::move(store));
}

GameObject& World::CreateObject(std::string name, Transform* parent) {
  return AddObject(std::move(name), std::make_unique<Transform>(), parent);
}

GameObject& World::CreateUiObject(std::string name, Transform* parent) {
  return AddObject(std::move(name), std::make_unique<RectTransform>(), parent);
}

GameObject& World::AddObject(std::string name, std::unique_ptr<Transform> transform, Transform* parent) {
  auto object = std::make_unique<GameObject>(*this, std::move(name), std::move(transform));
  GameObject& created = *object;
  // The index the object is about to take, so it must be read before the push_back. FreeObject
  // relies on it for its swap-and-pop.
  created.worldSlot = objects.size();
  AwaitStart();  // its transform
  created.scene = sceneManager->TargetSceneHandle();
  objects.push_back(std::move(object));
  Transform& placed = created.transform();
  if (parent) {
    placed.parentTransform = parent;
    parent->children.push_back(&placed);
    created.scene = parent->gameObject().scene;
  } else {
    sceneManager->AddRoot(placed);
  }
  // Set directly, without hooks. Components attached later get Awake at once only if this is true;
  // under an inactive parent they wait for Activate.
  created.hierarchyActive = !parent || parent->gameObject().activeInHierarchy();
  return created;
}

// The start queue has room for every component that has not started yet, made when it is created: a
// pool built ahead starts its objects at their first activation without growing the queue mid-play.
void World::AwaitStart() {
  ++componentsAwaitingStart;
  MakeStartRoom(startQueue);
  // The batch is being walked while starts run: it gets its room once they are done.
  if (!runningStarts) MakeStartRoom(startBatch);
}

// Doubling keeps a run of creations from reallocating each time: with room for 8 and 9 waiting, it
// reserves max(9, 16) = 16.
void World::MakeStartRoom(std::vector<Ref<Component>>& list) const {
  if (list.capacity() < componentsAwaitingStart)
    list.reserve(std::max(componentsAwaitingStart, list.capacity() * 2));
}

// Call this before `started` is set or the component is freed, since one that has already started
// no longer counts.
void World::StartedOrGone(const Component& component) noexcept {
  if (!component.started && componentsAwaitingStart > 0) --componentsAwaitingStart;
}

void World::OnComponentAttached(Component& component) {
  AwaitStart();
  GameObject& object = component.gameObject();
  if (!object.hierarchyActive || object.destroying) return;
  // Set before the hook, so an activation triggered from inside Awake does not call Awake again.
  component.awoken = true;
  component.Awake();
  if (component.isEnabled && !component.destroying && object.hierarchyActive) Enable(component);
}

void World::RefreshActive(GameObject& object) {
  const Transform* parent = object.transform().parent();
  const bool parentActive = !parent || parent->gameObject().hierarchyActive;
  const bool nowActive = object.selfActive && parentActive;
  if (nowActive == object.hierarchyActive) return;
  if (nowActive) {
    Activate(object);
  } else {
    Deactivate(object);
  }
}

// Puts back the state from before the move, so hooks run only if the new parent changes it. An
// active object moved under an inactive parent is stored as true, computed as false, and
// deactivated.
void World::OnParentChanged(GameObject& object, bool wasActive) {
  object.hierarchyActive = wasActive;
  RefreshActive(object);
}

// Flags the whole subtree first, so hooks that look at ancestors see the final state, then runs
// Awake/OnEnable parent-first. The walk list lives in a reused stack so pooled spawns allocate nothing.
void World::Activate(GameObject& object) {
  // Walks can nest when a hook activates or deactivates another object. Each one uses the stack
  // from its own `base` and shrinks back to it, and entries are reached by index because a nested
  // push may reallocate.
  const std::size_t base = walkStack.size();
  walkStack.push_back(Ref<GameObject>(object));
  for (std::size_t at = base; at < walkStack.size(); ++at) {
    GameObject* node = walkStack[at].Get();
    if (!node) continue;
    node->hierarchyActive = true;
    for (Transform* child : node->transform().children) {
      if (child->gameObject().selfActive && !child->gameObject().hierarchyActive) {
        walkStack.push_back(Ref<GameObject>(child->gameObject()));
      }
    }
  }
  for (std::size_t at = base; at < walkStack.size(); ++at) {
    GameObject* node = walkStack[at].Get();
    if (!node || !node->hierarchyActive || node->destroying) continue;
    // A hook may destroy a sibling (or its own object): walk handles taken before the hooks run.
    const std::size_t first = SnapshotComponents(*node);
    for (std::size_t i = first; i < componentWalk.size(); ++i) {
      Component* component = componentWalk[i].Get();
      if (!component || component->destroying) continue;
      if (!component->awoken) {
        component->awoken = true;
        component->Awake();
        // Awake may have ended this object's activation, which stops its walk, or destroyed just
        // this component, which skips it. The handle is asked again because `component` could
        // dangle by now.
        if (!StillActive(walkStack[at])) break;
        if (!componentWalk[i]) continue;
      }
      if (component->isEnabled && !component->isLive && !component->destroying) Enable(*component);
      if (!StillActive(walkStack[at])) break;
    }
    componentWalk.resize(first);
  }
  walkStack.resize(base);
}

// Appends handles and returns where they begin. The caller must shrink componentWalk back to that
// index, because an outer walk loops up to its size and would otherwise pick up these entries.
std::size_t World::SnapshotComponents(const GameObject& object) {
  const std::size_t first = componentWalk.size();
  for (const auto& component : object.components) componentWalk.emplace_back(*component);
  return first;
}

bool World::StillActive(const Ref<GameObject>& object) noexcept {
  const GameObject* node = object.Get();
  return node && node->hierarchyActive && !node->destroying;
}

void World::Deactivate(GameObject& object) {
  const std::size_t base = walkStack.size();
  walkStack.push_back(Ref<GameObject>(object));
  for (std::size_t at = base; at < walkStack.size(); ++at) {
    GameObject* node = walkStack[at].Get();
    if (!node) continue;
    node->hierarchyActive = false;
    for (Transform* child : node->transform().children) {
      if (child->gameObject().hierarchyActive) walkStack.push_back(Ref<GameObject>(child->gameObject()));
    }
  }
  for (std::size_t at = base; at < walkStack.size(); ++at) {
    GameObject* node = walkStack[at].Get();
    // An OnDisable hook earlier in the walk may have switched this node back on; it is then left
    // alone.
    if (!node || node->hierarchyActive) continue;
    const std::size_t first = SnapshotComponents(*node);
    for (std::size_t i = first; i < componentWalk.size(); ++i) {
      Component* component = componentWalk[i].Get();
      if (component && component->isLive) Disable(*component);
    }
    componentWalk.resize(first);
    // Fetched again, since the hooks above may have destroyed the object.
    if ((node = walkStack[at].Get()) != nullptr) routineScheduler->StopRoutinesOf(*node);
  }
  walkStack.resize(base);
}

void World::Enable(Component& component) {
  component.isLive = true;
  for (std::size_t p = 0; p < component.takesPhase.size(); ++p) {
    if (component.takesPhase[p]) Register(component, static_cast<Phase>(p));
  }
  // Switching a component on, off and on again before its Start leaves a single queue entry.
  if (!component.started && !component.startQueued) {
    component.startQueued = true;
    startQueue.push_back(Ref<Component>(component));
  }
  // Comes last, so an OnEnable that disables its own component finds the slots to unregister.
  component.OnEnable();
}

void World::Disable(Component& component) {
  component.isLive = false;
  for (std::size_t p = 0; p < component.takesPhase.size(); ++p) {
    if (component.takesPhase[p]) Unregister(component, static_cast<Phase>(p));
  }
  component.OnDisable();
}

void World::Register(Component& component, Phase phase) {
  auto& list = phaseLists[static_cast<std::size_t>(phase)];
  component.phaseSlot[static_cast<std::size_t>(phase)] = static_cast<std::int32_t>(list.size());
  list.push_back(&component);
}

void World::Unregister(Component& component, Phase phase) {
  const auto p = static_cast<std::size_t>(phase);
  const std::int32_t slot = component.phaseSlot[p];
  if (slot < 0) return;
  // Leaves a gap instead of erasing, so other components' slots and a walk in progress stay valid
  // until Compact.
  phaseLists[p][static_cast<std::size_t>(slot)] = nullptr;
  component.phaseSlot[p] = -1;
  phaseDirty[p] = true;
}

// Keeps the call order stable: survivors move up in place and learn their new slot.
void World::Compact(Phase phase) {
  const auto p = static_cast<std::size_t>(phase);
  // While a walk runs the dirty flag stays set, and a later RunPhase of this phase closes the
  // gaps.
  if (!phaseDirty[p] || phaseWalkDepth > 0) return;
  auto& list = phaseLists[p];
  std::size_t kept = 0;
  for (Component* component : list) {
    if (!component) continue;
    component->phaseSlot[p] = static_cast<std::int32_t>(kept);
    // With [A, null, C], A keeps slot 0, C moves to slot 1 and the list shrinks to 2.
    list[kept++] = component;
  }
  list.resize(kept);
  phaseDirty[p] = false;
}

void World::RunStarts() {
  while (!startQueue.empty()) {
    // Start hooks may enable more components, which go into the emptied startQueue while the batch
    // is walked; the outer loop runs them in this same call.
    startBatch.swap(startQueue);
    runningStarts = true;
    for (const Ref<Component>& ref : startBatch) {
      Component* component = ref.Get();
      if (!component) continue;
      // Cleared even if Start is skipped below, so a component disabled before its Start is queued
      // again by its next Enable.
      component->startQueued = false;
      if (component->started || !component->isLive || component->destroying) continue;
      StartedOrGone(*component);
      component->started = true;
      component->Start();
    }
    runningStarts = false;
    startBatch.clear();
    // Makes up for the room AwaitStart held back while the batch was being walked.
    MakeStartRoom(startBatch);
  }
}

void World::RunPhase(Phase phase) {
  RunStarts();
  auto& list = phaseLists[static_cast<std::size_t>(phase)];
  ++phaseWalkDepth;
  // Components enabled during the walk are appended past `count` and wait for the next walk.
  const std::size_t count = list.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* component = list[i];
    // A null is a component disabled since the last Compact, perhaps by an earlier callback of
    // this walk.
    if (!component || !component->started) continue;
    switch (phase) {
      case Phase::FixedUpdate:
        component->FixedUpdate();
        break;
      case Phase::Update:
        component->Update();
        break;
      case Phase::LateUpdate:
        component->LateUpdate();
        break;
      case Phase::Count:
        break;
    }
  }
  --phaseWalkDepth;
  Compact(phase);
}

void World::AddSystem(WorldSystem& system) {
  systems.push_back(&system);
}

void World::RemoveSystem(WorldSystem& system) {
  std::erase(systems, &system);
}

// Template objects stay hidden even with includeInactive. An object merely queued by Destroy is
// still found until its teardown sets `destroying`.
bool World::IsFindable(const GameObject& object, bool includeInactive) const noexcept {
  if (object.destroying || object.scene == SceneManager::kTemplateScene) return false;
  return includeInactive || object.hierarchyActive;
}

// A plain name matches at any depth, but the head of a path must be a root: "A/B/C" looks for a
// root "A" and passes "B/C" to Transform::Find. If that fails, later roots of the same name are
// tried. FreeObject reorders `objects`, so among equal names the first match need not be the
// oldest.
GameObject* World::Find(std::string_view nameOrPath) const {
  const auto slash = nameOrPath.find('/');
  const std::string_view head = nameOrPath.substr(0, slash);
  for (const auto& object : objects) {
    if (!IsFindable(*object, false) || object->Name() != head) continue;
    if (slash == std::string_view::npos) return object.get();
    if (object->transform().parent()) continue;
    if (Transform* found = object->transform().Find(nameOrPath.substr(slash + 1))) {
      if (found->gameObject().activeInHierarchy()) return &found->gameObject();
    }
  }
  return nullptr;
}

void World::KeepAcrossScenes(GameObject& object) {
  if (object.transform().parent()) {
    // Only roots can change scene; the object's root carries it along.
    KeepAcrossScenes(object.transform().root().gameObject());
    return;
  }
  sceneManager->MoveRoot(object.transform(), SceneManager::kPersistentScene);
}

}  // namespace engine
