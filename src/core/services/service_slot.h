#pragma once

#include <memory>

#include "core/level/component_link.h"
#include "engine/scene/world.h"

namespace dm {

/// The one live component serving `Interface` in the current World, for code in a library below the
/// one that implements it. The link is weak and belongs to the World's services: once the component
/// is destroyed, or its World is gone, Get() is null again.
template <class Interface>
class ServiceSlot {
 public:
  /// The installed component while it lives, else null.
  [[nodiscard]] static Interface* Get() noexcept {
    if (!engine::World::Exists()) return nullptr;
    const Link* link = engine::World::Current().services().Find<Link>();
    return link ? link->Get() : nullptr;
  }
  /// Serves `Interface` from `component` in its World from now on, in place of any earlier one.
  template <class C>
  static void Install(C& component) {
    engine::WorldServices& services = component.world().services();
    Link* link = services.Find<Link>();
    if (!link) link = &services.Add(std::make_unique<Link>());
    link->Bind(component);
  }
  /// Serves nothing until the next Install.
  static void Clear() noexcept {
    if (!engine::World::Exists()) return;
    if (Link* link = engine::World::Current().services().Find<Link>()) link->Reset();
  }

 private:
  using Link = ComponentLink<Interface>;
};

}  // namespace dm
