#pragma once

#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/text/text_layout.h"

namespace engine {

class TextService;

/// A line or block of text in the world, laid out in a box centred on its object.
class TextLabel final : public Renderer {
 public:
  std::string text;
  int fontPixels = 64;                 ///< rasterised size
  float unitsPerPixel = 1.0f / 96.0f;  ///< world units per font pixel
  glm::vec2 boxSize{6.0f, 1.5f};       ///< layout box in world units, centred on the object
  glm::vec4 color{1.0f};
  bool bold = true;
  bool outline = false;
  TextAlignX alignX = TextAlignX::Centre;
  TextAlignY alignY = TextAlignY::Middle;
  bool wrap = false;

  [[nodiscard]] const Texture2D* texture() const noexcept override;
  void LateUpdate() override;
  void AppendGeometry(std::vector<SpriteVertex>& vertices, std::vector<std::uint32_t>& indices) override;

 private:
  TextService* Service() const noexcept;

  TextLayout layout;
  std::vector<SpriteVertex> boxVertices;  // in box space, refreshed each frame before drawing
};

}  // namespace engine
