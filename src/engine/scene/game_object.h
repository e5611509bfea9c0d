#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/transform.h"

namespace engine {

/// A node of the scene: name, tag, layer, active flag and its components, the first being its Transform.
/// Create through World::CreateObject; the World owns it.
class GameObject final : public Object {
 public:
  GameObject(World& world, std::string name, std::unique_ptr<Transform> transform);
  ~GameObject() override;

  [[nodiscard]] World& world() const noexcept { return *owningWorld; }
  [[nodiscard]] Transform& transform() const noexcept { return *transformComponent; }

  [[nodiscard]] bool activeSelf() const noexcept { return selfActive; }
  [[nodiscard]] bool activeInHierarchy() const noexcept { return hierarchyActive; }
  /// Activating runs Awake/OnEnable parent-first; deactivating runs OnDisable and ends routines.
  void SetActive(bool value);

  [[nodiscard]] const std::string& tag() const noexcept { return objectTag; }
  void SetTag(std::string value) { objectTag = std::move(value); }
  [[nodiscard]] bool CompareTag(std::string_view value) const noexcept { return objectTag == value; }
  [[nodiscard]] int layer() const noexcept { return objectLayer; }
  void SetLayer(int value) noexcept;

  /// Adds a component; on an active object its Awake and OnEnable run before this returns.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& added = *component;
    static_cast<Component&>(added).takesPhase = detail::PhasesOf<T>();
    Attach(std::move(component));
    return added;
  }

  template <class T>
  [[nodiscard]] T* GetComponent() const {
    for (const auto& component : components) {
      if (auto* match = dynamic_cast<T*>(component.get()); match && !component->destroying) return match;
    }
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& component : components) {
      if (auto* match = dynamic_cast<T*>(component.get()); match && !component->destroying)
        out.push_back(match);
    }
  }
  /// First T on this object or a descendant (depth first); inactive objects only when asked.
  template <class T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !hierarchyActive) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (int i = 0; i < transformComponent->childCount(); ++i) {
      if (T* found =
              transformComponent->GetChild(i).gameObject().GetComponentInChildren<T>(includeInactive)) {
        return found;
      }
    }
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !hierarchyActive) return;
    GetComponents(out);
    for (int i = 0; i < transformComponent->childCount(); ++i) {
      transformComponent->GetChild(i).gameObject().GetComponentsInChildren(out, includeInactive);
    }
  }
  /// First T on this object or an ancestor.
  template <class T>
  [[nodiscard]] T* GetComponentInParent() const {
    for (const Transform* at = transformComponent; at; at = at->parent()) {
      if (T* found = at->gameObject().GetComponent<T>()) return found;
    }
    return nullptr;
  }

  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& Components() const noexcept {
    return components;
  }
  /// Handle of the scene holding this object's root (see SceneManager).
  [[nodiscard]] int sceneHandle() const noexcept { return scene; }

 private:
  friend class World;
  friend class SceneManager;
  void Attach(std::unique_ptr<Component> component);

  World* owningWorld;
  Transform* transformComponent;
  std::vector<std::unique_ptr<Component>> components;
  std::string objectTag = "Untagged";
  int objectLayer = 0;
  int scene = 0;
  bool selfActive = true;
  bool hierarchyActive = false;
  bool destroying = false;
  std::size_t worldSlot = 0;
};

}  // namespace engine
