/*
 * Converts UTF-8 text into positioned glyphs, lines and finally textured triangles. Arrange does
 * the measuring for both Build and Measure: PlaceGlyphs sets everything on one endless line,
 * BreakLines cuts that into index ranges, and Arrange then aligns each range inside the box. The
 * results stay in the member buffers, which Emit reads, so Emit must directly follow the Arrange
 * whose result it is given. Work is done in font pixels with y up from the box's top-left corner,
 * and is scaled to box units only at the end.
 */
#include "engine/text/text_layout.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <initializer_list>

#include "engine/text/text_tag.h"
#include "engine/text/utf8.h"

namespace engine {
namespace {

constexpr std::size_t kVerticesPerQuad = 6;
constexpr std::size_t kNoSpace = static_cast<std::size_t>(-1);
// Box widths come from divisions; a line that fits exactly must not wrap over a rounding error.
constexpr float kWidthTolerance = 1e-3f;

[[nodiscard]] int RoundToPixel(float value) noexcept {
  return static_cast<int>(std::lround(value));
}

// The share of the leftover space that goes before the text: a 60-pixel line in a 100-pixel box
// starts at 0, 20 or 40.
[[nodiscard]] float AlignFraction(TextAlignX align) noexcept {
  switch (align) {
    case TextAlignX::Left:
      return 0.0f;
    case TextAlignX::Centre:
      return 0.5f;
    case TextAlignX::Right:
      return 1.0f;
  }
  return 0.0f;
}

[[nodiscard]] float AlignFraction(TextAlignY align) noexcept {
  switch (align) {
    case TextAlignY::Top:
      return 0.0f;
    case TextAlignY::Middle:
      return 0.5f;
    case TextAlignY::Bottom:
      return 1.0f;
  }
  return 0.0f;
}

// Newline and tab are dealt with before this test, so a carriage return is dropped here and "\r\n"
// breaks the line once.
[[nodiscard]] bool IsDrawable(char32_t codepoint) noexcept {
  return codepoint >= 0x20 && codepoint != 0x7F;
}

}  // namespace

TextLayout::TextLayout() {
  glyphs.reserve(64);
  lines.reserve(8);
  colorStack.reserve(8);
  lineOrigins.reserve(8);
}

TextLayoutResult TextLayout::Build(GlyphAtlas& atlas, std::string_view text, const TextStyle& style,
                                   const TextBox& box, std::vector<SpriteVertex>& vertices) {
  const TextLayoutResult result = Arrange(atlas, text, style, box);
  Emit(style, box, result, vertices);
  return result;
}

// Emits no vertices, but still rasterises missing glyphs into the atlas and so can change its
// generation.
TextLayoutResult TextLayout::Measure(GlyphAtlas& atlas, std::string_view text, const TextStyle& style,
                                     const TextBox& box) {
  return Arrange(atlas, text, style, box);
}

// The pen is not reset at a line break; later steps subtract each line's start instead. Tags and
// skipped control characters leave `previous` alone, so kerning still applies across them.
void TextLayout::PlaceGlyphs(GlyphAtlas& atlas, std::string_view text, const TextStyle& style) {
  glyphs.clear();
  colorStack.clear();
  glm::vec4 color = style.color;
  float penX = 0.0f;
  char32_t previous = 0;
  std::size_t offset = 0;
  while (offset < text.size()) {
    if (style.richText && text[offset] == '<') {
      // Text that does not parse as a tag falls through, and its '<' is drawn like any other
      // character.
      if (const std::optional<TextTag> tag = ReadTextTag(text, offset)) {
        offset += tag->length;
        if (tag->kind == TextTagKind::PushColor) {
          // Pushed even when the tag carries no colour, so that its closing tag has an entry to
          // pop. A surplus closing tag is swallowed without effect.
          colorStack.push_back(color);
          color = tag->color.value_or(color);
        } else if (tag->kind == TextTagKind::PopColor && !colorStack.empty()) {
          color = colorStack.back();
          colorStack.pop_back();
        }
        continue;
      }
    }
    const char32_t decoded = DecodeUtf8(text, offset);
    PlacedGlyph placed;
    placed.color = color;
    if (decoded == U'\n') {
      placed.isLineBreak = true;
      glyphs.push_back(placed);
      previous = 0;
      continue;
    }
    const char32_t codepoint = decoded == U'\t' ? U' ' : decoded;
    if (!IsDrawable(codepoint)) continue;
    placed.fill = atlas.GetGlyph(style.font, codepoint, GlyphVariant::Fill);
    if (style.outline) placed.outline = atlas.GetGlyph(style.font, codepoint, GlyphVariant::Outline);
    placed.kernBefore = previous != 0 ? atlas.Kerning(style.font, previous, codepoint) : 0.0f;
    penX += placed.kernBefore;
    placed.penX = penX;
    placed.isSpace = codepoint == U' ';
    // The fill's advance alone moves the pen, so turning outlines on does not change the spacing.
    penX += placed.fill.advance;
    previous = codepoint;
    glyphs.push_back(placed);
  }
}

// Trailing spaces count neither for width nor for alignment. An empty range still adds a line of
// zero width, which is how blank lines keep their height.
void TextLayout::CloseLine(std::size_t begin, std::size_t end) {
  while (end > begin && glyphs[end - 1].isSpace) --end;
  Line line{begin, end, 0.0f, 0.0f};
  if (end > begin) {
    // The pen before the first glyph's kerning, the same origin BreakLines measures from, so both
    // agree on the width.
    line.startX = glyphs[begin].penX - glyphs[begin].kernBefore;
    line.width = glyphs[end - 1].penX + glyphs[end - 1].fill.advance - line.startX;
  }
  lines.push_back(line);
}

void TextLayout::BreakLines(const TextStyle& style, float maxWidthPixels) {
  lines.clear();
  const auto lineStart = [this](std::size_t index) { return glyphs[index].penX - glyphs[index].kernBefore; };
  const auto rightEdge = [this](std::size_t index) {
    return glyphs[index].penX + glyphs[index].fill.advance;
  };
  std::size_t lineBegin = 0;
  std::size_t lastSpace = kNoSpace;  // the latest break opportunity after a word on this line
  bool lineHasWord = false;
  for (std::size_t index = 0; index < glyphs.size(); ++index) {
    const PlacedGlyph& glyph = glyphs[index];
    if (glyph.isLineBreak) {
      CloseLine(lineBegin, index);
      lineBegin = index + 1;
      lastSpace = kNoSpace;
      lineHasWord = false;
      continue;
    }
    if (glyph.isSpace) {
      // Leading spaces offer no break, since breaking there would only produce an empty line.
      if (lineHasWord) lastSpace = index;
      continue;
    }
    lineHasWord = true;
    if (!style.wrap) continue;
    // Repeats because the word moved down may itself be too wide. In a box of 100, "i" (5), a
    // space (5) and a word at 88 reach 98; a further glyph of 20 breaks at the space, leaves 108
    // and then breaks inside the word. Requiring index > lineBegin keeps at least one glyph per
    // line, so even a tiny box ends the loop.
    while (index > lineBegin && rightEdge(index) - lineStart(lineBegin) > maxWidthPixels + kWidthTolerance) {
      if (lastSpace != kNoSpace) {
        CloseLine(lineBegin, lastSpace);
        lineBegin = lastSpace + 1;
      } else {
        // One word wider than the box: break inside it.
        CloseLine(lineBegin, index);
        lineBegin = index;
      }
      lastSpace = kNoSpace;
    }
  }
  // Text ending in a newline gets a final empty line here.
  CloseLine(lineBegin, glyphs.size());
}

TextLayoutResult TextLayout::Arrange(GlyphAtlas& atlas, std::string_view text, const TextStyle& style,
                                     const TextBox& box) {
  assert(style.unitsPerPixel > 0.0f && "TextLayout: unitsPerPixel must be positive");
  const std::uint32_t generation = atlas.Generation();
  PlaceGlyphs(atlas, text, style);
  // The atlas was cleared midway, so the glyphs placed before the clear point at wiped pixels.
  if (atlas.Generation() != generation) PlaceGlyphs(atlas, text, style);

  TextLayoutResult result;
  result.atlasGeneration = atlas.Generation();
  const float boxWidth = box.size.x / style.unitsPerPixel;
  const float boxHeight = box.size.y / style.unitsPerPixel;
  lines.clear();
  if (!glyphs.empty()) BreakLines(style, boxWidth);
  result.lineCount = static_cast<int>(lines.size());

  const Font& font = atlas.GetFont(style.font);
  const float lineAdvance = static_cast<float>(font.LineSkip()) * style.lineSpacing;
  // With ascent 40, descent -10 and a line advance of 60, two lines are 50 + 60 = 110 high. In a
  // 200-pixel box, Middle gives a top offset of 45 and baselines at -85 and -145. Text taller than
  // the box makes the offset negative and sticks out.
  const float blockHeight = lines.empty() ? 0.0f
                                          : static_cast<float>(font.Ascent() - font.Descent()) +
                                                static_cast<float>(lines.size() - 1) * lineAdvance;
  const float topOffset = (boxHeight - blockHeight) * AlignFraction(style.alignY);
  const float alignX = AlignFraction(style.alignX);

  lineOrigins.clear();
  // Pixels from the box's top-left corner, y up; empty text collapses to the alignment point.
  glm::vec2 boundsMin{static_cast<float>(RoundToPixel(boxWidth * alignX)),
                      -static_cast<float>(RoundToPixel(topOffset))};
  glm::vec2 boundsMax = boundsMin;
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const Line& line = lines[index];
    const int x = RoundToPixel((boxWidth - line.width) * alignX);
    const int baseline = -RoundToPixel(topOffset + static_cast<float>(font.Ascent()) +
                                       static_cast<float>(index) * lineAdvance);
    lineOrigins.emplace_back(x, baseline);
    const auto left = static_cast<float>(x);
    boundsMin.x = index == 0 ? left : std::min(boundsMin.x, left);
    boundsMax.x = index == 0 ? left + line.width : std::max(boundsMax.x, left + line.width);
    for (std::size_t glyph = line.begin; glyph < line.end; ++glyph) {
      // Must count by the same rule Emit uses to skip blanks, because Emit reserves its vertices
      // from this number.
      if (glyphs[glyph].fill.size.x > 0) ++result.quadCount;
      if (glyphs[glyph].outline.size.x > 0) ++result.quadCount;
    }
  }
  if (!lines.empty()) {
    // Vertical bounds come from the font's metrics, not the ink, so they do not change with the
    // letters used.
    boundsMax.y = static_cast<float>(lineOrigins.front().y + font.Ascent());
    boundsMin.y = static_cast<float>(lineOrigins.back().y + font.Descent());
  }
  const glm::vec2 topLeft{box.min.x, box.min.y + box.size.y};
  result.boundsMin = topLeft + boundsMin * style.unitsPerPixel;
  result.boundsMax = topLeft + boundsMax * style.unitsPerPixel;
  return result;
}

void TextLayout::Emit(const TextStyle& style, const TextBox& box, const TextLayoutResult& result,
                      std::vector<SpriteVertex>& vertices) const {
  const std::size_t needed = vertices.size() + result.quadCount * kVerticesPerQuad;
  // Growing at least twofold keeps many small texts appended to one vector from reallocating each
  // time.
  if (needed > vertices.capacity()) vertices.reserve(std::max(needed, vertices.capacity() * 2));
  const glm::vec2 topLeft{box.min.x, box.min.y + box.size.y};
  const float scale = style.unitsPerPixel;
  const auto emitQuad = [&](const Glyph& glyph, glm::ivec2 pen, const glm::vec4& color) {
    const glm::vec2 cornerTopLeft = glm::vec2(pen + glyph.bearing);
    const glm::vec2 cornerBottomRight = cornerTopLeft + glm::vec2(glyph.size.x, -glyph.size.y);
    const glm::vec2 low = topLeft + glm::vec2(cornerTopLeft.x, cornerBottomRight.y) * scale;
    const glm::vec2 high = topLeft + glm::vec2(cornerBottomRight.x, cornerTopLeft.y) * scale;
    // Row 0 of the bitmap is its top, so uvMin.y goes with the higher y.
    const SpriteVertex upperLeft{{low.x, high.y, box.depth}, {glyph.uvMin.x, glyph.uvMin.y}, color};
    const SpriteVertex lowerLeft{{low.x, low.y, box.depth}, {glyph.uvMin.x, glyph.uvMax.y}, color};
    const SpriteVertex lowerRight{{high.x, low.y, box.depth}, {glyph.uvMax.x, glyph.uvMax.y}, color};
    const SpriteVertex upperRight{{high.x, high.y, box.depth}, {glyph.uvMax.x, glyph.uvMin.y}, color};
    // Two triangles, both counter-clockwise with y up.
    vertices.insert(vertices.end(), {upperLeft, lowerLeft, lowerRight, upperLeft, lowerRight, upperRight});
  };
  // All outlines first: a neighbour's outline must never cover a letter already drawn.
  for (const bool outlinePass : {true, false}) {
    if (outlinePass && !style.outline) continue;
    for (std::size_t index = 0; index < lines.size(); ++index) {
      const Line& line = lines[index];
      for (std::size_t glyphIndex = line.begin; glyphIndex < line.end; ++glyphIndex) {
        const PlacedGlyph& placed = glyphs[glyphIndex];
        const Glyph& glyph = outlinePass ? placed.outline : placed.fill;
        if (glyph.size.x == 0) continue;
        // Whole-pixel pens keep glyphs crisp; flooring matches how the font library draws a line.
        const glm::ivec2 pen{lineOrigins[index].x + static_cast<int>(std::floor(placed.penX - line.startX)),
                             lineOrigins[index].y};
        // Colour tags affect the fill only; the outline has one colour throughout.
        emitQuad(glyph, pen, outlinePass ? style.outlineColor : placed.color);
      }
    }
  }
}

}  // namespace engine
