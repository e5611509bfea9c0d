#pragma once

#include <vector>

#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"

namespace dm {

/// Fades a group of sprites together.
class SpriteGroup final : public engine::Component {
 public:
  std::vector<engine::Ref<engine::SpriteRenderer>> spriteGroup;

  /// Fades every sprite's alpha to `alpha` over `duration` seconds (linear), or sets it at once.
  void SetAlpha(float alpha, float duration);
};

}  // namespace dm
