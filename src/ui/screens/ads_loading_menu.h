#pragma once

#include <string>

#include "engine/scene/object.h"
#include "ui/screens/popup_menu.h"

namespace engine::ui {
class Text;
}

namespace dm {

/// The popup shown while an interstitial ad is about to open.
class AdsLoadingMenu final : public PopupMenu {
 public:
  engine::Ref<engine::ui::Text> descriptionTxt;
  std::string description;  ///< the text the next Show puts up

  /// Popup Show, then the description.
  void Show() override;
};

}  // namespace dm
