#pragma once

#include <array>
#include <cstdint>

#include "engine/scene/object.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider2D;
struct Collision2D;

/// Per-frame callbacks a component can take part in; only overridden ones are called.
enum class Phase : std::uint8_t { FixedUpdate, Update, LateUpdate, Count };

/// A piece of behaviour or data attached to a GameObject; lifecycle hooks are called by the World.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  [[nodiscard]] GameObject& gameObject() const noexcept { return *owner; }
  [[nodiscard]] Transform& transform() const noexcept;
  [[nodiscard]] World& world() const noexcept;

  /// Enabled flag; a disabled component gets no OnEnable, Start or per-frame calls.
  [[nodiscard]] bool enabled() const noexcept { return isEnabled; }
  void SetEnabled(bool value);
  /// True while the component is enabled and its object is active in the hierarchy.
  [[nodiscard]] bool isActiveAndEnabled() const noexcept { return isLive; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
  virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}

 private:
  friend class GameObject;
  friend class World;

  GameObject* owner = nullptr;
  bool isEnabled = true;
  bool isLive = false;  // OnEnable ran and OnDisable has not
  bool awoken = false;
  bool started = false;
  bool startQueued = false;
  bool destroying = false;
  std::array<bool, static_cast<std::size_t>(Phase::Count)> takesPhase{};
  std::array<std::int32_t, static_cast<std::size_t>(Phase::Count)> phaseSlot{-1, -1, -1};
};

namespace detail {
/// Which per-frame hooks T overrides, found at compile time from where each hook is declared.
template <class T>
constexpr std::array<bool, static_cast<std::size_t>(Phase::Count)> PhasesOf() {
  return {!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>,
          !std::is_same_v<decltype(&T::Update), void (Component::*)()>,
          !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>};
}
}  // namespace detail

}  // namespace engine
