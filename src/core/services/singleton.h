#pragma once

#include <cassert>

#include "core/services/type_name.h"
#include "engine/routine/behaviour.h"
#include "engine/scene/world.h"

namespace dm {

/// Base of a manager with one instance per class T. The first one to wake registers itself and
/// survives scene changes (unless canDestroyOnLoad); later duplicates remove themselves.
/// Getters: Existing() and Instance() never create; GetOrCreate() is the only one that may.
/// A subclass that overrides Awake must call Singleton<T>::Awake() first.
template <class T>
class Singleton : public engine::Behaviour {
 public:
  /// The registered instance, or null; never finds or creates one.
  [[nodiscard]] static T* Existing() noexcept { return instance.Get(); }
  /// The registered instance, which the caller knows exists (a missing one is our bug).
  [[nodiscard]] static T& Instance() noexcept {
    T* registered = instance.Get();
    assert(registered && "no instance registered; use Existing() where it may be missing, or GetOrCreate()");
    return *registered;
  }
  /// The registered instance, else one found in the loaded scenes, else a new object named after T.
  static T& GetOrCreate() {
    if (T* registered = instance.Get()) return *registered;
    engine::World& world = engine::World::Current();
    if (T* found = world.FindObjectOfType<T>()) {
      instance = found;
      return *found;
    }
    engine::GameObject& holder = world.CreateObject(ShortTypeName(typeid(T)));
    T& created = holder.AddComponent<T>();
    instance = created;
    return created;
  }

  bool canDestroyOnLoad = false;

  void Awake() override {
    T* self = static_cast<T*>(this);
    if (!instance) {
      instance = self;
      if (!canDestroyOnLoad) world().KeepAcrossScenes(gameObject());
    } else if (instance.Get() != self) {
      // Duplicate from a newly loaded scene: it must not run even for the rest of this frame.
      isDuplicate = true;
      gameObject().SetActive(false);
      world().Destroy(gameObject());
    }
  }

 protected:
  /// True on a duplicate that is removing itself; subclasses skip their own Awake work then.
  bool isDuplicate = false;

 private:
  static inline engine::Ref<T> instance;
};

/// A component's cached link to a manager: filled from Existing() at Start or on first use, looked up
/// again only while the manager is missing, and never creating one. Cheap enough for physics steps
/// and trigger callbacks.
template <class T>
class SingletonLink {
 public:
  /// The manager, or null when the world has none.
  [[nodiscard]] T* Get() {
    if (!link) link = T::Existing();
    return link.Get();
  }

 private:
  engine::Ref<T> link;
};

/// Marks its object to survive scene changes when it wakes.
class KeepAcrossScenes final : public engine::Component {
 public:
  void Awake() override { world().KeepAcrossScenes(gameObject()); }
};

}  // namespace dm
