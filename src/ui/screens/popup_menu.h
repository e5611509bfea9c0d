#pragma once

#include "engine/scene/object.h"
#include "ui/screens/ui_menu.h"

namespace engine {
class Transform;
namespace ui {
class Image;
}
}  // namespace engine

namespace dm {

/// A screen that opens and closes with the popup motion: a backdrop and a body card.
class PopupMenu : public UIMenu {
 public:
  engine::Ref<engine::ui::Image> backdrop;  ///< fades in behind the body; may be empty
  engine::Ref<engine::Transform> body;      ///< the card that scales in and out

  /// Base Show, then the opening motion.
  void Show() override;
  /// Base Hide, then the closing motion; the screen deactivates at its end.
  void Hide() override;

 protected:
  PopupMenu() = default;
};

}  // namespace dm
