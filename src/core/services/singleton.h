#pragma once

#include "core/services/type_name.h"
#include "engine/routine/behaviour.h"
#include "engine/scene/world.h"

namespace dm {

/// Base of a manager with one instance per class T. Instance() finds or creates it; the first one
/// to wake survives scene changes (unless canDestroyOnLoad) and later duplicates remove themselves.
/// A subclass that overrides Awake must call Singleton<T>::Awake() first.
template <class T>
class Singleton : public engine::Behaviour {
 public:
  /// The instance: the registered one, else one found in the loaded scenes, else a new object named after T.
  static T& Instance() {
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
  /// The registered instance if it is alive, without finding or creating one.
  [[nodiscard]] static T* Existing() noexcept { return instance.Get(); }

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

/// Marks its object to survive scene changes when it wakes.
class KeepAcrossScenes final : public engine::Component {
 public:
  void Awake() override { world().KeepAcrossScenes(gameObject()); }
};

}  // namespace dm
