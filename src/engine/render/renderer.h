#pragma once

#include <memory>

#include "engine/render/geometry_source.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"

namespace engine {

/// Base of renderer components: joins the world's render system while enabled, layer and depth from its
/// object. Subclasses that override OnEnable or OnDisable must call these.
class Renderer : public Component, public GeometrySource {
 public:
  [[nodiscard]] int sortingOrder() const noexcept override { return order; }
  void SetSortingOrder(int value) noexcept { order = value; }
  [[nodiscard]] float sortingDepth() const noexcept override;
  [[nodiscard]] int renderLayer() const noexcept override;
  [[nodiscard]] const Material* material() const noexcept override { return sharedMaterial.get(); }
  /// Blend mode of the material, alpha without one.
  [[nodiscard]] BlendMode blendMode() const noexcept override;

  /// The material, shared with whoever else holds it; null for the sprite shader.
  [[nodiscard]] const std::shared_ptr<Material>& materialHandle() const noexcept { return sharedMaterial; }
  void SetMaterial(std::shared_ptr<Material> value) noexcept { sharedMaterial = std::move(value); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  int order = 0;
  std::shared_ptr<Material> sharedMaterial;
};

}  // namespace engine
