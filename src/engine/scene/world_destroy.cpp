#include <algorithm>
#include <cassert>

#include "engine/routine/routine_scheduler.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/world.h"
#include "engine/tween/tween_manager.h"

namespace engine {

void World::Destroy(Object& object) {
  destroyQueue.push_back(Ref<Object>(object));
}

void World::DestroyQueued() {
  // Destroys queued during this pass (from OnDestroy hooks) run in the same pass.
  for (std::size_t i = 0; i < destroyQueue.size(); ++i) {
    Object* target = destroyQueue[i].Get();
    if (!target) continue;
    if (auto* object = dynamic_cast<GameObject*>(target)) {
      DestroyImmediate(*object);
    } else if (auto* component = dynamic_cast<Component*>(target)) {
      DestroyImmediate(*component);
    }
  }
  destroyQueue.clear();
}

void World::DestroyImmediate(GameObject& object) {
  if (object.destroying) return;
  DestroyTree(object);
}

void World::DestroyImmediate(Component& component) {
  if (component.destroying) return;
  GameObject& object = component.gameObject();
  assert(&component != &object.transform() && "a Transform goes only with its GameObject");
  if (&component == &object.transform()) return;
  // Its object is being torn down and walks its list: the component goes with it.
  if (object.destroying) return;
  component.destroying = true;
  StartedOrGone(component);
  if (component.isLive) Disable(component);
  if (component.awoken) component.OnDestroy();
  routineScheduler->StopRoutinesOf(component);
  tweenManager->OnTargetDestroyed(component.Id());
  auto& list = object.components;
  const auto at =
      std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &component; });
  if (at != list.end()) list.erase(at);
}

// Disable hooks first for the whole subtree, then OnDestroy, then memory: a hook may still look at
// a sibling or child that is being destroyed with it.
void World::DestroyTree(GameObject& object) {
  std::vector<GameObject*> subtree;
  subtree.push_back(&object);
  for (std::size_t at = 0; at < subtree.size(); ++at) {
    subtree[at]->destroying = true;
    for (Transform* child : subtree[at]->transform().children) subtree.push_back(&child->gameObject());
  }
  for (GameObject* node : subtree) {
    for (auto& component : node->components) {
      if (component->isLive) Disable(*component);
    }
    routineScheduler->StopRoutinesOf(*node);
  }
  for (GameObject* node : subtree) {
    node->hierarchyActive = false;
    for (auto& component : node->components) {
      component->destroying = true;
      StartedOrGone(*component);
      if (component->awoken) component->OnDestroy();
      tweenManager->OnTargetDestroyed(component->Id());
    }
    tweenManager->OnTargetDestroyed(node->Id());
  }
  // Detach the top from its parent or scene; the rest go with it.
  Transform& top = object.transform();
  if (top.parentTransform) {
    std::erase(top.parentTransform->children, &top);
    top.parentTransform = nullptr;
  } else {
    sceneManager->RemoveRoot(top);
  }
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) FreeObject(**it);
}

void World::FreeObject(GameObject& object) {
  object.transform().children.clear();
  const std::size_t slot = object.worldSlot;
  assert(slot < objects.size() && objects[slot].get() == &object && "object slot out of sync");
  if (slot != objects.size() - 1) {
    std::swap(objects[slot], objects.back());
    objects[slot]->worldSlot = slot;
  }
  objects.pop_back();
}

}  // namespace engine
