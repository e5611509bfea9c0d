/*
 * Feeds the graphics of the world's canvases to the render system as sprite geometry. BeginFrame
 * finds the canvases, fits a camera to the screen and points a pool of proxies at the graphics by
 * canvas and index; each proxy looks its graphic up again when asked for texture or geometry. The
 * canvases get this same object as their sprite source and text mesher. The ids FindSprite hands
 * out are the ones TextureFor later resolves for the proxies.
 */
#include "engine/ui_render/ui_render_bridge.h"

#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/render/text_service.h"
#include "engine/render/texture_2d.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {
namespace {
// Graphic 7 of a canvas with sorting order 2 gets 200007. Canvases with different orders stay
// apart as long as each has fewer than 100000 graphics.
constexpr int kOrdersPerCanvas = 100000;  // canvas sorting order steps, graphics counted inside
constexpr std::int64_t kRescanFrames = 60;

TextAlignX AlignX(ui::Alignment alignment) {
  switch (alignment) {
    case ui::Alignment::UpperLeft:
    case ui::Alignment::MiddleLeft:
    case ui::Alignment::LowerLeft:
      return TextAlignX::Left;
    case ui::Alignment::UpperRight:
    case ui::Alignment::MiddleRight:
    case ui::Alignment::LowerRight:
      return TextAlignX::Right;
    default:
      return TextAlignX::Centre;
  }
}

TextAlignY AlignY(ui::Alignment alignment) {
  switch (alignment) {
    case ui::Alignment::UpperLeft:
    case ui::Alignment::UpperCenter:
    case ui::Alignment::UpperRight:
      return TextAlignY::Top;
    case ui::Alignment::LowerLeft:
    case ui::Alignment::LowerCenter:
    case ui::Alignment::LowerRight:
      return TextAlignY::Bottom;
    default:
      return TextAlignY::Middle;
  }
}
}  // namespace

/// Stands for the graphic at one place of a canvas's draw order.
class UiRenderBridge::Proxy final : public GeometrySource {
 public:
  explicit Proxy(const UiRenderBridge& owner) : bridge(owner) {}
  // A null host parks the proxy: it stays registered but draws nothing.
  void Assign(ui::Canvas* host, std::size_t at, int order) noexcept {
    canvas = host;
    index = at;
    drawOrder = order;
  }
  [[nodiscard]] int sortingOrder() const noexcept override { return drawOrder; }
  [[nodiscard]] float sortingDepth() const noexcept override { return 0.0f; }
  [[nodiscard]] int renderLayer() const noexcept override { return kUiLayer; }
  [[nodiscard]] const Texture2D* texture() const noexcept override {
    const ui::Graphic* graphic = Shown();
    return graphic ? bridge.TextureFor(graphic->textureId()) : nullptr;
  }
  void AppendGeometry(std::vector<SpriteVertex>& vertices, std::vector<std::uint32_t>& indices) override {
    if (ui::Graphic* graphic = Shown()) graphic->AppendGeometry(vertices, indices);
  }

 private:
  // Resolved on every call, since the canvas may have been destroyed or disabled, or its list may
  // have shrunk, after Assign. Null then means no texture and no geometry.
  [[nodiscard]] ui::Graphic* Shown() const noexcept {
    ui::Canvas* host = canvas.Get();
    if (!host || !host->isActiveAndEnabled()) return nullptr;
    const auto graphics = host->graphics();
    return index < graphics.size() ? graphics[index].Get() : nullptr;
  }

  const UiRenderBridge& bridge;
  Ref<ui::Canvas> canvas;
  std::size_t index = 0;
  int drawOrder = 0;
};

UiRenderBridge::UiRenderBridge(World& owner, RenderSystem& renderSystem, TextService* textService)
    : world(owner), render(renderSystem), text(textService) {
  world.AddSystem(*this);
}

UiRenderBridge::~UiRenderBridge() {
  // The render system was given references to the proxies, so they are taken out before the vector
  // frees them.
  for (auto& proxy : proxies) render.Remove(*proxy);
  world.RemoveSystem(*this);
}

// Canvases are found by a scan only when the object count changes (and once a second), not every frame.
void UiRenderBridge::AdoptCanvases() {
  // The counter catches what the object count misses, such as one object destroyed and another
  // created between two frames. The initial SIZE_MAX makes the first call scan.
  if (world.ObjectCount() == objectsAtLastScan && ++framesSinceScan < kRescanFrames) return;
  objectsAtLastScan = world.ObjectCount();
  framesSinceScan = 0;
  std::vector<ui::Canvas*> found;
  world.FindObjectsOfType(found);
  // Held as Refs, so a canvas destroyed before the next scan reads as null and BeginFrame skips
  // it.
  canvases.assign(found.begin(), found.end());
  for (ui::Canvas* canvas : found) {
    canvas->SetSpriteSource(this);
    canvas->SetTextMesher(this);
  }
}

void UiRenderBridge::PlaceCamera() {
  // Made on first use, and made again if the camera has been destroyed.
  if (!camera) {
    GameObject& view = world.CreateObject("UI Camera");
    world.KeepAcrossScenes(view);
    Camera& made = view.AddComponent<Camera>();
    made.SetCullingMask(1u << kUiLayer);
    // Clears nothing, so the UI is laid over the picture already drawn.
    made.SetClearFlags(CameraClear::Nothing);
    made.SetDepth(100.0f);
    camera = made;
  }
  const glm::vec2 screen(render.ScreenSize());
  // Half the height as size, centred on half the screen, makes one unit one pixel with the origin
  // at the lower left: 1920x1080 gives size 540 at (960, 540).
  camera->SetOrthographicSize(screen.y * 0.5f);
  camera->transform().SetPosition({screen.x * 0.5f, screen.y * 0.5f, -10.0f});
}

void UiRenderBridge::BeginFrame() {
  AdoptCanvases();
  PlaceCamera();
  const glm::vec2 screen(render.ScreenSize());
  std::size_t used = 0;
  for (const Ref<ui::Canvas>& ref : canvases) {
    ui::Canvas* canvas = ref.Get();
    if (!canvas) continue;
    canvas->SetScreenSize(screen);
    const std::size_t count = canvas->graphics().size();
    // `used` runs on across canvases while `i` restarts, so the pool is shared and grows only when
    // the total exceeds every earlier frame.
    for (std::size_t i = 0; i < count; ++i, ++used) {
      if (used == proxies.size()) {
        proxies.push_back(std::make_unique<Proxy>(*this));
        render.Add(*proxies.back());
      }
      proxies[used]->Assign(canvas, i, canvas->sortingOrder * kOrdersPerCanvas + static_cast<int>(i));
    }
  }
  // Proxies left over from a busier frame are parked, not removed, and are reused when the count
  // rises again.
  for (std::size_t i = used; i < proxies.size(); ++i) proxies[i]->Assign(nullptr, 0, 0);
}

std::optional<ui::SpriteInfo> UiRenderBridge::FindSprite(std::string_view path) const {
  const auto known = idsByPath.find(path);
  std::uint32_t id = 0;
  if (known != idsByPath.end()) {
    id = known->second;
  } else {
    std::shared_ptr<const Sprite> sprite = render.sprites().Get(path);
    // A miss is not remembered, so the same path is looked up again next time.
    if (!sprite) return std::nullopt;
    spritesById.push_back(std::move(sprite));
    // Taken after the push, so the first sprite gets 1 + 1 = 2; ids 0 and 1 stay free for plain
    // white and the glyph atlas. Sprites are never dropped from the list, which keeps ids valid
    // for the bridge's lifetime.
    id = static_cast<std::uint32_t>(spritesById.size() + kAtlasTextureId);
    idsByPath.emplace(std::string(path), id);
  }
  const Sprite& sprite = *spritesById[id - kAtlasTextureId - 1];
  return ui::SpriteInfo{id, glm::vec2(sprite.rect().width, sprite.rect().height),
                        engine::Rect{sprite.UvMin(), sprite.UvMax()}, sprite.border()};
}

const Texture2D* UiRenderBridge::TextureFor(std::uint32_t id) const noexcept {
  if (id == 0) return nullptr;
  if (id == kAtlasTextureId) return text ? text->texture() : nullptr;
  const std::size_t index = id - kAtlasTextureId - 1;
  return index < spritesById.size() ? spritesById[index]->texture().get() : nullptr;
}

void UiRenderBridge::AppendText(const ui::Text& label, std::vector<SpriteVertex>& vertices,
                                std::vector<std::uint32_t>& indices) {
  if (!text) return;
  TextStyle style;
  // Fonts are requested in whole sizes, so a label at 47.6 uses size 48.
  style.font = text->Font(static_cast<int>(std::lround(label.fontSize)), true, false);
  if (!style.font.IsValid()) return;
  style.color = label.color();
  style.color.a *= label.groupAlpha();
  style.alignX = AlignX(label.alignment);
  style.alignY = AlignY(label.alignment);
  style.wrap = label.wrap;
  style.lineSpacing = label.lineSpacing;
  const engine::Rect& box = label.rectTransform().rect();
  scratch.clear();
  layout.Build(text->atlas(), label.text(), style, TextBox{box.min, box.size(), 0.0f}, scratch);
  // Follows Build, which works with the same atlas, so glyphs it may have added reach the texture
  // before drawing.
  text->Upload();
  const glm::mat4& toWorld = label.worldMatrix();
  const engine::Rect& clip = label.clipRect();
  // Six vertices make one glyph quad of two triangles; the bound leaves out an incomplete group at
  // the end.
  for (std::size_t quad = 0; quad + 6 <= scratch.size(); quad += 6) {
    const glm::vec3 first = glm::vec3(toWorld * glm::vec4(scratch[quad].position, 1.0f));
    if (!clip.Contains(glm::vec2(first))) continue;  // glyphs are small: clip whole quads by a corner
    for (std::size_t corner = 0; corner < 6; ++corner) {
      SpriteVertex placed = scratch[quad + corner];
      placed.position = glm::vec3(toWorld * glm::vec4(placed.position, 1.0f));
      // Pushed before the vertex, so the size is the index that vertex is about to get. The buffer
      // may already hold other geometry: with 40 vertices in it, the first index is 40.
      indices.push_back(static_cast<std::uint32_t>(vertices.size()));
      vertices.push_back(placed);
    }
  }
}

}  // namespace engine
