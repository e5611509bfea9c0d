/*
 * Lays the text out in box space once per LateUpdate and moves the stored vertices to world space
 * whenever the batch asks for geometry. After a change of text or style, LateUpdate must run
 * before the change shows.
 */
#include "engine/render/text_label.h"

#include "engine/render/render_system.h"
#include "engine/render/text_service.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

TextService* TextLabel::Service() const noexcept {
  return world().text();
}

const Texture2D* TextLabel::texture() const noexcept {
  const TextService* service = Service();
  return service ? service->texture() : nullptr;
}

// Laid out before drawing so the glyphs it needs are on the GPU when the batch is drawn.
void TextLabel::LateUpdate() {
  // Cleared before the early returns, so an empty text or missing font draws nothing instead of
  // the last layout.
  boxVertices.clear();
  TextService* service = Service();
  if (!service || text.empty()) return;
  TextStyle style;
  style.font = service->Font(fontPixels, bold, outline);
  if (!style.font.IsValid()) return;
  style.color = color;
  style.outline = outline;
  style.alignX = alignX;
  style.alignY = alignY;
  style.wrap = wrap;
  style.unitsPerPixel = unitsPerPixel;
  const TextBox box{-boxSize * 0.5f, boxSize, 0.0f};
  layout.Build(service->atlas(), text, style, box, boxVertices);
  service->Upload();
}

void TextLabel::AppendGeometry(std::vector<SpriteVertex>& vertices, std::vector<std::uint32_t>& indices) {
  const glm::mat4 toWorld = transform().LocalToWorldMatrix();
  for (const SpriteVertex& local : boxVertices) {
    SpriteVertex placed = local;
    placed.position = glm::vec3(toWorld * glm::vec4(local.position, 1.0f));
    // One index per vertex, in order: the layout must already deliver three vertices per triangle.
    indices.push_back(static_cast<std::uint32_t>(vertices.size()));
    vertices.push_back(placed);
  }
}

}  // namespace engine
