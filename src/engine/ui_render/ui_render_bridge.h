#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/geometry_source.h"
#include "engine/scene/object.h"
#include "engine/scene/world_system.h"
#include "engine/text/text_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine {

class Camera;
class RenderSystem;
class Sprite;
class TextService;
class World;
namespace ui {
class Canvas;
}

/// Draws every UI canvas through the sprite pipeline: one camera over the screen in pixels, one
/// geometry source per drawn graphic in the canvas's draw order; serves the canvases' sprites and text.
class UiRenderBridge final : public WorldSystem, public ui::SpriteSource, public ui::TextMesher {
 public:
  static constexpr int kUiLayer = 5;  ///< the layer UI is drawn on; world cameras leave it out

  UiRenderBridge(World& world, RenderSystem& render, TextService* text);
  ~UiRenderBridge() override;
  UiRenderBridge(const UiRenderBridge&) = delete;
  UiRenderBridge& operator=(const UiRenderBridge&) = delete;

  void BeginFrame() override;

  [[nodiscard]] std::optional<ui::SpriteInfo> FindSprite(std::string_view path) const override;
  [[nodiscard]] std::uint32_t atlasTextureId() const noexcept override { return kAtlasTextureId; }
  void AppendText(const ui::Text& label, std::vector<SpriteVertex>& vertices,
                  std::vector<std::uint32_t>& indices) override;

  /// The texture behind an id handed out by FindSprite or atlasTextureId; null for 0 (plain white).
  [[nodiscard]] const Texture2D* TextureFor(std::uint32_t id) const noexcept;
  [[nodiscard]] std::size_t ProxyCount() const noexcept { return proxies.size(); }

 private:
  static constexpr std::uint32_t kAtlasTextureId = 1;
  class Proxy;

  void AdoptCanvases();
  void PlaceCamera();

  World& world;
  RenderSystem& render;
  TextService* text;
  Ref<Camera> camera;
  std::vector<Ref<ui::Canvas>> canvases;
  std::vector<std::unique_ptr<Proxy>> proxies;
  mutable std::vector<std::shared_ptr<const Sprite>> spritesById;  // index + 2 = id
  mutable std::map<std::string, std::uint32_t, std::less<>> idsByPath;
  TextLayout layout;
  std::vector<SpriteVertex> scratch;
  std::size_t objectsAtLastScan = SIZE_MAX;
  std::int64_t framesSinceScan = 0;
};

}  // namespace engine
