#pragma once

#include "core/level/component_link.h"

namespace dm {

/// The one live component serving `Interface`, for code in a library below the one that implements it.
/// The link is weak: once the component is destroyed, Get() is null again.
template <class Interface>
class ServiceSlot {
 public:
  /// The installed component while it lives, else null.
  [[nodiscard]] static Interface* Get() noexcept { return Link().Get(); }
  /// Serves `Interface` from `component` from now on, in place of any earlier one.
  template <class C>
  static void Install(C& component) noexcept {
    Link().Bind(component);
  }
  /// Serves nothing until the next Install.
  static void Clear() noexcept { Link().Reset(); }

 private:
  static ComponentLink<Interface>& Link() noexcept {
    static ComponentLink<Interface> link;
    return link;
  }
};

}  // namespace dm
