#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/text/font.h"
#include "engine/text/shelf_packer.h"

namespace engine {

/// Names a font added to a GlyphAtlas.
struct FontId {
  std::uint16_t index = UINT16_MAX;
  [[nodiscard]] bool IsValid() const noexcept { return index != UINT16_MAX; }
  friend bool operator==(const FontId&, const FontId&) = default;
};

/// A glyph as packed in the atlas: where its pixels are and how it sits on the pen (pixels, y up).
struct Glyph {
  glm::vec2 uvMin{0.0f};  ///< texture coordinate of the bitmap's top-left corner (row 0 of Pixels() is v=0)
  glm::vec2 uvMax{0.0f};  ///< texture coordinate of the bitmap's bottom-right corner
  glm::ivec2 size{0};     ///< bitmap size in pixels; zero for blanks, which draw nothing
  glm::ivec2 bearing{0};  ///< from the pen on the baseline to the bitmap's top-left corner
  float advance = 0.0f;   ///< pen step after this glyph, in fractional pixels
};

/// How big the atlas is and how far apart glyphs sit.
struct GlyphAtlasDef {
  int width = 1024;
  int height = 1024;
  int padding = 2;  ///< empty pixels around every glyph, so filtering never samples a neighbour
};

/// Owns the fonts and caches their glyphs, each rasterised once, in one RGBA pixel buffer: white texels
/// whose alpha is the coverage, tinted by vertex colour. When the buffer is full it is cleared and the
/// cache starts again; Generation() changes so text laid out before can be laid out anew.
class GlyphAtlas {
 public:
  explicit GlyphAtlas(const GlyphAtlasDef& def = {});

  /// Takes ownership of `font` (not null) and returns the id to draw with it.
  [[nodiscard]] FontId AddFont(std::unique_ptr<Font> font);
  /// The font behind `id` (valid ids only).
  [[nodiscard]] Font& GetFont(FontId id) const;

  /// The glyph for `codepoint`, rasterised and packed on first use. A codepoint the font lacks draws as
  /// '?' (logged once); outlines of a font opened without one are blank (logged once); a full atlas is
  /// cleared first (logged), which changes Generation().
  [[nodiscard]] Glyph GetGlyph(FontId font, char32_t codepoint, GlyphVariant variant);
  /// Pen adjustment between two codepoints in `font`, in fractional pixels.
  [[nodiscard]] float Kerning(FontId font, char32_t left, char32_t right);

  [[nodiscard]] int Width() const noexcept { return def.width; }
  [[nodiscard]] int Height() const noexcept { return def.height; }
  /// Width() * Height() RGBA texels, rows top first, ready for upload without flipping.
  [[nodiscard]] std::span<const std::uint8_t> Pixels() const noexcept { return pixels; }
  /// The area changed since the last call (the whole atlas after a clear), then forgets it; nullopt when
  /// nothing changed.
  [[nodiscard]] std::optional<PixelRect> TakeDirtyRect() noexcept;
  /// Changes every time the atlas is cleared; glyphs and vertices from an older generation are stale.
  [[nodiscard]] std::uint32_t Generation() const noexcept { return generation; }
  /// Glyphs held now, blanks and substitutes included.
  [[nodiscard]] std::size_t CachedGlyphCount() const noexcept { return glyphsByKey.size(); }
  /// Glyphs rasterised since the atlas was made, over every generation.
  [[nodiscard]] std::size_t RasterisedGlyphCount() const noexcept { return rasterisedCount; }

 private:
  [[nodiscard]] Glyph Pack(const Font& font, const GlyphBitmap& bitmap);
  [[nodiscard]] std::optional<PixelRect> Reserve(const Font& font, glm::ivec2 size);
  void Clear();
  void MarkDirty(const PixelRect& area) noexcept;

  struct FontSlot {
    std::unique_ptr<Font> font;
    bool reportedNoOutline = false;
  };

  GlyphAtlasDef def;
  std::vector<FontSlot> fonts;
  std::vector<std::uint8_t> pixels;
  ShelfPacker packer;
  std::unordered_map<std::uint64_t, Glyph> glyphsByKey;
  std::optional<PixelRect> dirty;
  std::uint32_t generation = 0;
  std::size_t rasterisedCount = 0;
  std::size_t clearCount = 0;
};

}  // namespace engine
