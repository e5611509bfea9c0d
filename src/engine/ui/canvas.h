#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine::ui {

class Graphic;
class SpriteSource;
class TextMesher;

/// The root of a UI tree: put it on a root object made by CreateUiObject. It scales a reference layout
/// to the screen ("scale with screen size"), lays out every RectTransform below it and lists its
/// graphics in draw order. Its rectangle covers the screen; UI world space is screen pixels, y up.
/// A Canvas below another Canvas does nothing of its own: the outer one lays its children out.
class Canvas final : public Component {
 public:
  static constexpr glm::vec2 kReferenceResolution{1080.0f, 1920.0f};

  glm::vec2 referenceResolution = kReferenceResolution;
  /// 0 scales by width, 1 by height, between them a blend in log space.
  float matchWidthOrHeight = 0.0f;
  /// Canvases with higher orders are drawn and hit over lower ones.
  int sortingOrder = 0;
  /// The camera the renderer draws this canvas with; empty draws it over the screen.
  Ref<Component> renderCamera;

  /// Scale from canvas units to screen pixels for a screen, a reference size and a match value.
  [[nodiscard]] static float ScaleFor(glm::vec2 screenPixels, glm::vec2 reference, float match) noexcept;

  /// The screen in pixels (the app passes the window's drawable size); defaults to the reference size.
  void SetScreenSize(glm::vec2 pixels) noexcept { screenPixels = pixels; }
  [[nodiscard]] glm::vec2 screenSize() const noexcept { return screenPixels; }
  [[nodiscard]] float scaleFactor() const noexcept;
  /// The canvas's own size in canvas units: the screen divided by the scale factor.
  [[nodiscard]] glm::vec2 size() const noexcept;

  /// Where images look their sprite paths up; not owned, must outlive the canvas or be reset.
  void SetSpriteSource(const SpriteSource* source) noexcept { sprites = source; }
  [[nodiscard]] const SpriteSource* spriteSource() const noexcept { return sprites; }
  /// What turns labels into glyph quads; not owned, must outlive the canvas or be reset.
  void SetTextMesher(TextMesher* mesher) noexcept { labels = mesher; }
  [[nodiscard]] TextMesher* textMesher() const noexcept { return labels; }

  /// Whether this canvas lays itself out (no Canvas above it).
  [[nodiscard]] bool isRootCanvas() const;
  /// Places the canvas over the screen and lays out its tree; runs each LateUpdate and on demand.
  void UpdateLayout();
  /// Frame number of the last layout pass.
  [[nodiscard]] std::int64_t layoutFrame() const noexcept { return laidOutFrame; }
  /// Graphics of the last layout pass, back to front (hierarchy order, later siblings in front).
  /// The list is transient: it changes at the next layout.
  [[nodiscard]] std::span<const Ref<Graphic>> graphics() const noexcept { return drawList; }
  /// The front-most raycast target under a screen point (pixels, y up), or null.
  [[nodiscard]] Graphic* Raycast(glm::vec2 screenPoint) const noexcept;

  void LateUpdate() override { UpdateLayout(); }

 private:
  friend struct LayoutAccess;

  glm::vec2 screenPixels = kReferenceResolution;
  const SpriteSource* sprites = nullptr;
  TextMesher* labels = nullptr;
  std::vector<Ref<Graphic>> drawList;
  std::int64_t laidOutFrame = -1;
  bool reportedPlainTransform = false;
};

}  // namespace engine::ui
