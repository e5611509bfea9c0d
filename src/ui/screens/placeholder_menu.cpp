/*
 * Opens like any popup, then writes the current title into its label.
 */
#include "ui/screens/placeholder_menu.h"

#include "engine/ui/text.h"

namespace dm {

void PlaceholderMenu::Show() {
  PopupMenu::Show();
  if (engine::ui::Text* label = titleTxt.Get()) label->SetText(title);
}

}  // namespace dm
