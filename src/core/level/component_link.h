#pragma once

#include "engine/scene/component.h"

namespace dm {

/// A weak link to a component through one of its interfaces: empty again once the component is gone.
template <class Interface>
class ComponentLink {
 public:
  template <class C>
  void Bind(C& component) noexcept {
    owner = component;
    face = &component;
  }
  void Reset() noexcept {
    owner.Reset();
    face = nullptr;
  }
  /// The interface while its component lives, else null.
  [[nodiscard]] Interface* Get() const noexcept { return owner ? face : nullptr; }

 private:
  engine::Ref<engine::Component> owner;
  Interface* face = nullptr;
};

}  // namespace dm
