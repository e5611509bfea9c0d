/*
 * Registers one template per sticker id, each building a sprite renderer on the sticker layer
 * order.
 */
#include "drink/sticker_templates.h"

#include <string>

#include "core/services/sorting_orders.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace dm {

void RegisterStickerTemplates(engine::Resources& resources) {
  for (int id = 1; id <= kStickerCount; ++id) {
    // The same path names both the template and its sprite, so "Sticker/3" shows the sprite
    // "Sticker/3".
    std::string path = "Sticker/" + std::to_string(id);
    // The builder keeps its own copy of the path, as it can run after this loop's string is gone.
    resources.Register(path, [spritePath = path](engine::GameObject& root) {
      auto& renderer = root.AddComponent<engine::SpriteRenderer>();
      renderer.SetSortingOrder(SortingOrders::kSticker);
      // Headless worlds have no render system: the sticker is still placed, just not drawn.
      if (engine::RenderSystem* render = root.world().render())
        renderer.SetSprite(render->sprites().Get(spritePath));
    });
  }
}

}  // namespace dm
