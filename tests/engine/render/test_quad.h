/*
 * Gives tests a minimal GeometrySource to hand straight to the sprite batch, with no game object
 * behind it. Tests set the public fields, and the overrides report them as sorting, texture and
 * blend state. AppendGeometry reads the fields when it is called, so changes made before a flush
 * take effect in it.
 */
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/render/geometry_source.h"
#include "engine/render/material.h"
#include "engine/render/texture_2d.h"

namespace render_test {

/// A plain geometry source (no component), as text, trail and particle producers are: one quad.
class TestQuad : public engine::GeometrySource {
 public:
  TestQuad(std::shared_ptr<const engine::Texture2D> quadTexture, int order, float depth = 0.0f)
      : sheet(std::move(quadTexture)), sortOrder(order), z(depth) {}

  [[nodiscard]] int sortingOrder() const noexcept override { return sortOrder; }
  [[nodiscard]] float sortingDepth() const noexcept override { return z; }
  [[nodiscard]] int renderLayer() const noexcept override { return layer; }
  // A borrowed pointer, valid while this quad holds its share in sheet.
  [[nodiscard]] const engine::Texture2D* texture() const noexcept override { return sheet.get(); }
  [[nodiscard]] const engine::Material* material() const noexcept override { return shownMaterial.get(); }
  [[nodiscard]] engine::BlendMode blendMode() const noexcept override { return blend; }

  void AppendGeometry(std::vector<engine::SpriteVertex>& vertices,
                      std::vector<std::uint32_t>& indices) override {
    // Corners run lower left, upper left, upper right, lower right. Texture v is 1 at the bottom
    // because picture rows start at the top.
    const glm::vec2 low = center - halfSize;
    const glm::vec2 high = center + halfSize;
    vertices.push_back({{low.x, low.y, z}, {0.0f, 1.0f}, color});
    vertices.push_back({{low.x, high.y, z}, {0.0f, 0.0f}, color});
    vertices.push_back({{high.x, high.y, z}, {1.0f, 0.0f}, color});
    vertices.push_back({{high.x, low.y, z}, {1.0f, 1.0f}, color});
    // Indices count from this quad's own first vertex, even when the vector already holds others.
    indices.insert(indices.end(), {0u, 1u, 2u, 2u, 3u, 0u});
  }

  std::shared_ptr<const engine::Texture2D> sheet;
  // Null unless a test sets it, and material() then returns null.
  std::shared_ptr<engine::Material> shownMaterial;
  engine::BlendMode blend = engine::BlendMode::Alpha;
  int sortOrder = 0;
  float z = 0.0f;
  int layer = 0;
  glm::vec2 center{0.0f};
  glm::vec2 halfSize{0.5f};
  glm::vec4 color{1.0f};
};

}  // namespace render_test
