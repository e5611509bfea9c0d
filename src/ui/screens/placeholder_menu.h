#pragma once

#include <string>

#include "engine/scene/object.h"
#include "ui/screens/popup_menu.h"

namespace engine::ui {
class Text;
}

namespace dm {

/// Stands in for a screen that is not built yet: a titled card with a close button.
class PlaceholderMenu final : public PopupMenu {
 public:
  engine::Ref<engine::ui::Text> titleTxt;
  std::string title;  ///< shown by the next Show

  /// Popup Show, then the title.
  void Show() override;
  /// The close button.
  void PressedCloseBtn() { Hide(); }
};

}  // namespace dm
