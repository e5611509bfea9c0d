#pragma once

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/signal.h"

namespace dm {

/// A click button: its graphic shrinks while held, and a completed tap plays "Button" and fires onClick.
class AnimatedButton final : public engine::Component,
                             public engine::ui::IPointerDownHandler,
                             public engine::ui::IPointerUpHandler,
                             public engine::ui::IPointerClickHandler {
 public:
  bool interactable = true;           ///< false ignores presses, releases and clicks
  engine::Ref<engine::Transform> tf;  ///< the graphic that shrinks while pressed; may be empty
  bool isCLicked = false;             ///< the graphic is currently shrunk

  [[nodiscard]] engine::Signal<>& onClick() noexcept { return m_OnClick; }
  void SetOnClick(engine::Signal<> value) { m_OnClick = std::move(value); }

  void OnPointerDown(const engine::ui::PointerEventData& event) override;
  void OnPointerUp(const engine::ui::PointerEventData& event) override;
  /// The click action, when interactable and active.
  void OnPointerClick(const engine::ui::PointerEventData& event) override;
  /// The click action from code, when active, whatever `interactable` says.
  void Press();

 private:
  void ClickAction();

  engine::Signal<> m_OnClick;
};

}  // namespace dm
