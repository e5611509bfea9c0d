#pragma once

#include "engine/routine/behaviour.h"
#include "engine/scene/object.h"
#include "engine/scene/rect_transform.h"

namespace dm {

/// Base of every screen, popup or full screen: a component on the screen's root UI object.
/// Show brings the screen up over its siblings; Hide destroys it unless it is kept for reuse.
class UIMenu : public engine::Behaviour {
 public:
  /// true: Hide keeps the object for reuse (the subclass deactivates it); false: Hide destroys it.
  bool canCache = true;
  /// The screen's own rect transform, taken at start.
  engine::Ref<engine::RectTransform> rect;

  /// Fills the parent whatever the template's size. Subclasses that override it call it first.
  void Start() override;
  /// Activates the screen and draws it over every sibling screen.
  virtual void Show();
  /// Destroys the screen when it is not cached; subclasses call it first, then deactivate.
  virtual void Hide();

 protected:
  UIMenu() = default;
};

}  // namespace dm
