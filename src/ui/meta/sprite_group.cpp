/*
 * Applies one alpha to a list of sprites, by a tween for a positive duration and by a direct write
 * otherwise; empty references are skipped.
 */
#include "ui/meta/sprite_group.h"

#include "engine/tween/tweens.h"

namespace dm {

void SpriteGroup::SetAlpha(float alpha, float duration) {
  for (const auto& ref : spriteGroup) {
    engine::SpriteRenderer* sprite = ref.Get();
    if (!sprite) continue;
    if (duration > 0.0f) {
      engine::tween::Fade(*sprite, alpha, duration);
    } else {
      // Only alpha is replaced, so each sprite keeps its own tint.
      glm::vec4 color = sprite->color();
      color.a = alpha;
      sprite->SetColor(color);
    }
  }
}

}  // namespace dm
