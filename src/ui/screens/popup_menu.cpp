/*
 * Wraps the base Show and Hide in the shared popup motion, with the body card as the part that
 * moves.
 */
#include "ui/screens/popup_menu.h"

#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "ui/screens/popup_motion.h"

namespace dm {

void PopupMenu::Show() {
  UIMenu::Show();
  if (engine::Transform* card = body.Get()) popup_motion::Open(backdrop.Get(), *card);
}

void PopupMenu::Hide() {
  UIMenu::Hide();
  if (!canCache) return;  // the base has destroyed it
  engine::Transform* card = body.Get();
  // With no card, or under an inactive parent, there is no motion to wait for, so the screen
  // deactivates at once.
  if (!card || !gameObject().activeInHierarchy()) {
    gameObject().SetActive(false);
    return;
  }
  popup_motion::Close(*this, backdrop.Get(), *card, [this] { gameObject().SetActive(false); });
}

}  // namespace dm
