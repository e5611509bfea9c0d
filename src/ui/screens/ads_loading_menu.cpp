/*
 * Opens the popup, then puts the current description into its label, if there is one.
 */
#include "ui/screens/ads_loading_menu.h"

#include "engine/ui/text.h"

namespace dm {

void AdsLoadingMenu::Show() {
  PopupMenu::Show();
  if (engine::ui::Text* label = descriptionTxt.Get()) label->SetText(description);
}

}  // namespace dm
