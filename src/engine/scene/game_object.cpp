/*
 * Ties components to their game object and turns changes of the active and enabled flags into
 * calls on the World. The new flag is stored before the World is called, so whatever runs from
 * there already sees it.
 */
#include "engine/scene/game_object.h"

#include <cassert>

#include "engine/scene/world.h"

namespace engine {

void GameObject::SetLayer(int value) noexcept {
  if (value == objectLayer) return;
  objectLayer = value;
  ++owningWorld->layerChanges;
}

GameObject::GameObject(World& world, std::string label, std::unique_ptr<Transform> transform)
    : Object(std::move(label)), owningWorld(&world), transformComponent(transform.get()) {
  transform->owner = this;
  // The transform is stored directly, not through Attach, so OnComponentAttached is not called for
  // it; the cleared flags mark it as taking no per-frame phase.
  transform->takesPhase = {};
  components.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool value) {
  if (selfActive == value || destroying) return;
  selfActive = value;
  owningWorld->RefreshActive(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  assert(!destroying && "AddComponent on an object being destroyed");
  Component& added = *component;
  added.owner = this;
  components.push_back(std::move(component));
  owningWorld->OnComponentAttached(added);
}

Transform& Component::transform() const noexcept {
  return owner->transform();
}

World& Component::world() const noexcept {
  return owner->world();
}

void Component::SetEnabled(bool value) {
  if (isEnabled == value) return;
  isEnabled = value;
  if (!owner || !owner->activeInHierarchy() || destroying) return;
  // A component that has not awoken keeps only the stored flag here and gets no Enable call.
  if (value && awoken && !isLive) {
    owner->world().Enable(*this);
  } else if (!value && isLive) {
    owner->world().Disable(*this);
  }
}

}  // namespace engine
