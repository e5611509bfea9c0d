#pragma once

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/signal.h"

namespace dm {

/// A press-and-hold control: its graphic shrinks while held; a press plays "Button" and fires onPointDown,
/// a release fires onPointUp, so an action can last exactly as long as the finger stays down.
class AnimatedPointer final : public engine::Component,
                              public engine::ui::IPointerDownHandler,
                              public engine::ui::IPointerUpHandler {
 public:
  bool interactable = true;           ///< false ignores presses and releases
  engine::Ref<engine::Transform> tf;  ///< the graphic that shrinks while pressed; may be empty
  bool isCLicked = false;             ///< the graphic is currently shrunk

  [[nodiscard]] engine::Signal<>& onPointDown() noexcept { return m_OnPointDown; }
  void SetOnPointDown(engine::Signal<> value) { m_OnPointDown = std::move(value); }
  [[nodiscard]] engine::Signal<>& onPointUp() noexcept { return m_OnPointUp; }
  void SetOnPointUp(engine::Signal<> value) { m_OnPointUp = std::move(value); }

  void OnPointerDown(const engine::ui::PointerEventData& event) override;
  void OnPointerUp(const engine::ui::PointerEventData& event) override;

 private:
  engine::Signal<> m_OnPointDown;
  engine::Signal<> m_OnPointUp;
};

}  // namespace dm
