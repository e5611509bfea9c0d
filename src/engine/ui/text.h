#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/alignment.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

class Text;

/// Turns labels into glyph quads; the text renderer implements it and a canvas hands it to its labels.
class TextMesher {
 public:
  virtual ~TextMesher() = default;
  /// Texture holding the glyphs.
  [[nodiscard]] virtual std::uint32_t atlasTextureId() const noexcept = 0;
  /// Appends the label's glyph quads in UI world space (use label.worldMatrix() and its rect), clipped by
  /// label.clipRect(), indices counted from the vertices already in `vertices`.
  virtual void AppendText(const Text& label, std::vector<SpriteVertex>& vertices,
                          std::vector<std::uint32_t>& indices) = 0;
};

/// A text label: string, font size in canvas units, colour and alignment inside its rectangle.
class Text final : public Graphic {
 public:
  float fontSize = 48.0f;
  Alignment alignment = Alignment::MiddleCenter;
  bool wrap = true;          ///< break lines at the rectangle's width
  float lineSpacing = 1.0f;  ///< multiple of the font's line height

  [[nodiscard]] const std::string& text() const noexcept { return content; }
  void SetText(std::string value);
  /// Rises on every change of the string, so a mesher can cache its layout.
  [[nodiscard]] std::uint64_t revision() const noexcept { return changes; }

  [[nodiscard]] std::uint32_t textureId() const noexcept override;
  /// Hands the label to the canvas's TextMesher; nothing without one.
  void AppendGeometry(std::vector<SpriteVertex>& vertices, std::vector<std::uint32_t>& indices) override;

 private:
  std::string content;
  std::uint64_t changes = 0;
};

}  // namespace engine::ui
