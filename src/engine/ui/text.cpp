/*
 * Holds a label's string and leaves its glyph texture and geometry to the mesher supplied by its
 * canvas.
 */
#include "engine/ui/text.h"

#include "engine/ui/canvas.h"

namespace engine::ui {

void Text::SetText(std::string value) {
  // An equal string keeps the revision, so a layout cached under it remains valid.
  if (value == content) return;
  content = std::move(value);
  ++changes;
}

std::uint32_t Text::textureId() const noexcept {
  const Canvas* host = canvas();
  const TextMesher* mesher = host ? host->textMesher() : nullptr;
  return mesher ? mesher->atlasTextureId() : 0;
}

void Text::AppendGeometry(std::vector<SpriteVertex>& vertices, std::vector<std::uint32_t>& indices) {
  if (!isDrawn() || content.empty()) return;
  Canvas* host = canvas();
  if (TextMesher* mesher = host ? host->textMesher() : nullptr) mesher->AppendText(*this, vertices, indices);
}

}  // namespace engine::ui
