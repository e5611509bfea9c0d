#pragma once

#include <memory>
#include <string>

#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

/// Draws the geometry of a sibling trail or particle effect through the sprite pipeline, with the
/// producer's sorting order, texture path and blend mode.
template <class Producer>
class FxDrawer final : public Renderer {
 public:
  void OnEnable() override {
    producer = gameObject().GetComponent<Producer>();
    if (RenderSystem* renderSystem = world().render(); renderSystem && producer) {
      sprite = renderSystem->sprites().Get(producer->texturePath);
    }
    if (producer) SetSortingOrder(producer->sortingOrder);
    Renderer::OnEnable();
  }
  [[nodiscard]] const Texture2D* texture() const noexcept override {
    return sprite ? sprite->texture().get() : nullptr;
  }
  [[nodiscard]] BlendMode blendMode() const noexcept override {
    const Producer* source = producer.Get();
    return source ? source->blendMode : BlendMode::Alpha;
  }
  void AppendGeometry(std::vector<SpriteVertex>& vertices, std::vector<std::uint32_t>& indices) override {
    if (const Producer* source = producer.Get()) source->AppendGeometry(vertices, indices);
  }

 private:
  Ref<Producer> producer;
  std::shared_ptr<const Sprite> sprite;
};

}  // namespace engine
