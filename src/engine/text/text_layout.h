#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/sprite_vertex.h"
#include "engine/text/glyph_atlas.h"

namespace engine {

/// The dark plum of title outlines.
inline constexpr glm::vec4 kTitleOutlineColor{0.24f, 0.11f, 0.22f, 1.0f};

/// Where lines sit across the box.
enum class TextAlignX : std::uint8_t { Left, Centre, Right };
/// Where the block of lines sits up and down the box.
enum class TextAlignY : std::uint8_t { Top, Middle, Bottom };

/// How one label's text looks.
struct TextStyle {
  FontId font;
  glm::vec4 color{1.0f};  ///< straight-alpha fill colour (tags may change it per run)
  bool outline = false;   ///< draw outline quads behind the fill; the font needs an outline
  glm::vec4 outlineColor = kTitleOutlineColor;
  TextAlignX alignX = TextAlignX::Left;
  TextAlignY alignY = TextAlignY::Top;
  bool wrap = false;           ///< break lines at spaces (inside words when a word is wider) to fit the width
  float lineSpacing = 1.0f;    ///< multiple of the font's line skip between baselines
  float unitsPerPixel = 1.0f;  ///< box units per font pixel: 1 draws glyphs at their rasterised size
  bool richText = true;        ///< "<color=#rrggbb>...</color>" colours runs; other tags are hidden
};

/// The rectangle text is laid out in, y up.
struct TextBox {
  glm::vec2 min{0.0f};   ///< bottom-left corner
  glm::vec2 size{0.0f};  ///< width and height in the same units
  float depth = 0.0f;    ///< z of every vertex
};

/// What a layout produced. Bounds are in box units: the pen extent of the lines across, and ascent of the
/// first line to descent of the last down; empty text gives a zero-sized box at the alignment point.
struct TextLayoutResult {
  glm::vec2 boundsMin{0.0f};
  glm::vec2 boundsMax{0.0f};
  int lineCount = 0;
  std::size_t quadCount = 0;          ///< quads appended, outline ones included
  std::uint32_t atlasGeneration = 0;  ///< lay out again once the atlas's generation differs
};

/// Turns strings into glyph quads (two triangles of SpriteVertex each) for the sprite pipeline. Keeps its
/// working buffers between calls: once they have grown, laying out allocates nothing.
class TextLayout {
 public:
  TextLayout();

  /// Lays `text` (UTF-8) out in `box` and appends its quads to `vertices`, outlines before fills.
  TextLayoutResult Build(GlyphAtlas& atlas, std::string_view text, const TextStyle& style, const TextBox& box,
                         std::vector<SpriteVertex>& vertices);
  /// The same layout without vertices, for sizing boxes to their text.
  [[nodiscard]] TextLayoutResult Measure(GlyphAtlas& atlas, std::string_view text, const TextStyle& style,
                                         const TextBox& box);

 private:
  struct PlacedGlyph {
    Glyph fill;
    Glyph outline;
    glm::vec4 color{1.0f};
    float penX = 0.0f;        // pen on the unbroken line, kerning applied
    float kernBefore = 0.0f;  // part of penX owed to the previous glyph, dropped when a line starts here
    bool isSpace = false;
    bool isLineBreak = false;
  };
  struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;  // trailing spaces excluded
    float startX = 0.0f;
    float width = 0.0f;
  };

  void PlaceGlyphs(GlyphAtlas& atlas, std::string_view text, const TextStyle& style);
  void BreakLines(const TextStyle& style, float maxWidthPixels);
  void CloseLine(std::size_t begin, std::size_t end);
  [[nodiscard]] TextLayoutResult Arrange(GlyphAtlas& atlas, std::string_view text, const TextStyle& style,
                                         const TextBox& box);
  void Emit(const TextStyle& style, const TextBox& box, const TextLayoutResult& result,
            std::vector<SpriteVertex>& vertices) const;

  std::vector<PlacedGlyph> glyphs;
  std::vector<Line> lines;
  std::vector<glm::vec4> colorStack;
  // Derived by Arrange for Emit, in pixels from the box's top-left corner (y up).
  std::vector<glm::ivec2> lineOrigins;
};

}  // namespace engine
