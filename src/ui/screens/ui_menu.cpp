#include "ui/screens/ui_menu.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace dm {

void UIMenu::Start() {
  auto* own = dynamic_cast<engine::RectTransform*>(&transform());
  if (!own) return;  // a screen built without a UI object has no rect to stretch
  rect = *own;
  own->SetOffsets({0.0f, 0.0f}, {0.0f, 0.0f});
}

void UIMenu::Show() {
  gameObject().SetActive(true);
  transform().SetAsLastSibling();
}

void UIMenu::Hide() {
  if (!canCache) world().Destroy(gameObject());
}

}  // namespace dm
