#include "engine/ui/ui_part.h"

#include <algorithm>

#include "engine/scene/rect_transform.h"

namespace engine::ui {

void UiPart::OnEnable() {
  // Parts on plain objects are never laid out, so they are not listed.
  if (auto* rect = dynamic_cast<RectTransform*>(&transform())) rect->uiParts.push_back(Ref<UiPart>(this));
}

void UiPart::OnDisable() {
  if (auto* rect = dynamic_cast<RectTransform*>(&transform())) std::erase(rect->uiParts, Ref<UiPart>(this));
}

}  // namespace engine::ui
