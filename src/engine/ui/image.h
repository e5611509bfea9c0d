#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/ui/graphic.h"

namespace engine::ui {

/// A picture the renderer knows: its texture, its size in pixels and where it lies in the texture.
struct SpriteInfo {
  std::uint32_t textureId = 0;                ///< 0 draws plain white
  glm::vec2 pixelSize{0.0f};                  ///< width and height in pixels
  Rect uv{glm::vec2(0.0f), glm::vec2(1.0f)};  ///< texture coordinates, lower-left to upper-right
  glm::vec4 border{0.0f};                     ///< 9-slice edges in pixels: left, bottom, right, top
  friend bool operator==(const SpriteInfo&, const SpriteInfo&) = default;
};

/// Looks sprites up by resource path ("UI/ButtonGreen"); the renderer implements it.
class SpriteSource {
 public:
  virtual ~SpriteSource() = default;
  /// The sprite at `path`, or nullopt when there is none.
  [[nodiscard]] virtual std::optional<SpriteInfo> FindSprite(std::string_view path) const = 0;
};

/// How an Image covers its rectangle.
enum class ImageType : std::uint8_t { Simple, Filled, Sliced };
/// Direction a Filled image grows in as fillAmount rises.
enum class FillMethod : std::uint8_t { Horizontal, Vertical };
/// Edge a Filled image grows from: left/bottom (Start) or right/top (End).
enum class FillOrigin : std::uint8_t { Start, End };

/// A sprite (or a plain colour) stretched over its RectTransform, tinted by its colour.
class Image final : public Graphic {
 public:
  bool preserveAspect = false;  ///< fit the sprite's aspect inside the rectangle, placed by the pivot
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  FillOrigin fillOrigin = FillOrigin::Start;
  float fillAmount = 1.0f;  ///< 0..1 share shown by a Filled image

  /// Shows the sprite at a resource path, looked up through the canvas's SpriteSource now or, when no
  /// source is reachable yet, at the next layout. An empty path shows plain colour.
  void SetSprite(std::string path);
  /// Shows a sprite given directly.
  void SetSprite(const SpriteInfo& info);
  [[nodiscard]] const std::string& spritePath() const noexcept { return path; }
  /// The sprite shown, or null when the image is plain colour or its path is unknown.
  [[nodiscard]] const SpriteInfo* sprite() const noexcept { return resolved ? &*resolved : nullptr; }

  /// Sizes the rectangle to the sprite's pixel size (anchors brought together); no sprite, no change.
  void SetNativeSize();

  [[nodiscard]] std::uint32_t textureId() const noexcept override {
    return resolved ? resolved->textureId : 0;
  }
  [[nodiscard]] glm::vec2 preferredSize() const noexcept override {
    return resolved ? resolved->pixelSize : glm::vec2(0.0f);
  }
  /// One quad, after preserveAspect and fill; none when hidden, fully clipped or filled to 0.
  void AppendGeometry(std::vector<SpriteVertex>& vertices, std::vector<std::uint32_t>& indices) override;

  /// The local rectangle and texture rectangle drawn, after preserveAspect and fill.
  [[nodiscard]] std::pair<Rect, Rect> DrawnArea() const noexcept;
  /// Nine quads: corners at their pixel size (1 px = 1 canvas unit, shrunk to fit), edges and middle
  /// stretched.
  void AppendSliced(const Rect& area, const Rect& uv, std::vector<SpriteVertex>& vertices,
                    std::vector<std::uint32_t>& indices) const;

 protected:
  void Prepare() override { Resolve(); }

 private:
  void Resolve();

  std::string path;
  std::optional<SpriteInfo> resolved;
  bool pending = false;  // a path waits for a sprite source
};

}  // namespace engine::ui
