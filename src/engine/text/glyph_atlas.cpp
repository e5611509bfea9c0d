/*
 * Turns a font, codepoint and variant into a small rectangle of one shared RGBA buffer,
 * rasterising on the first request and answering from a map afterwards. GetGlyph leads through
 * Font::Rasterise to Pack, which gets room from Reserve, copies the coverage in and widens the
 * dirty area. When room runs out, Reserve clears the whole cache in the middle of that path and
 * raises the generation, so a Glyph obtained earlier may then point at wiped or reused texels.
 */
#include "engine/text/glyph_atlas.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr char32_t kMissingGlyphStandIn = U'?';
constexpr std::size_t kBytesPerTexel = 4;

// The codepoint fills bits 0 to 31, the variant bit 32 and the font index the bits from 33 up, so
// different glyphs cannot share a key. Font 1, Outline and 'A' (0x41) give 0x300000041. A third
// variant would spill into the font bits.
[[nodiscard]] std::uint64_t GlyphKey(FontId font, char32_t codepoint, GlyphVariant variant) noexcept {
  return (static_cast<std::uint64_t>(font.index) << 33) | (static_cast<std::uint64_t>(variant) << 32) |
         static_cast<std::uint64_t>(codepoint);
}

[[nodiscard]] PixelRect Union(const PixelRect& a, const PixelRect& b) noexcept {
  const int left = std::min(a.x, b.x);
  const int top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.width, b.x + b.width);
  const int bottom = std::max(a.y + a.height, b.y + b.height);
  return PixelRect{left, top, right - left, bottom - top};
}

}  // namespace

GlyphAtlas::GlyphAtlas(const GlyphAtlasDef& atlasDef)
    : def(atlasDef),
      pixels(static_cast<std::size_t>(atlasDef.width) * static_cast<std::size_t>(atlasDef.height) *
             kBytesPerTexel),
      packer(atlasDef.width - atlasDef.padding, atlasDef.height - atlasDef.padding) {
  assert(def.padding >= 0 && def.width > 2 * def.padding && def.height > 2 * def.padding &&
         "GlyphAtlas: the size must leave room inside the padding");
  // White everywhere, so filtering at glyph edges blends towards white rather than a dark fringe.
  std::fill(pixels.begin(), pixels.end(), std::uint8_t{255});
  for (std::size_t alpha = 3; alpha < pixels.size(); alpha += kBytesPerTexel) pixels[alpha] = 0;
  glyphsByKey.reserve(512);
  dirty = PixelRect{0, 0, def.width, def.height};
}

FontId GlyphAtlas::AddFont(std::unique_ptr<Font> font) {
  assert(font != nullptr && "GlyphAtlas::AddFont: check Font::Load's result before adding it");
  // Index 65535 marks an invalid FontId, so the last index handed out is 65534.
  assert(fonts.size() < UINT16_MAX && "GlyphAtlas::AddFont: too many fonts");
  fonts.push_back(FontSlot{std::move(font), false});
  return FontId{static_cast<std::uint16_t>(fonts.size() - 1)};
}

Font& GlyphAtlas::GetFont(FontId id) const {
  assert(id.IsValid() && id.index < fonts.size() && "GlyphAtlas: font id from another atlas");
  return *fonts[id.index].font;
}

Glyph GlyphAtlas::GetGlyph(FontId id, char32_t codepoint, GlyphVariant variant) {
  Font& font = GetFont(id);
  const std::uint64_t key = GlyphKey(id, codepoint, variant);
  if (const auto found = glyphsByKey.find(key); found != glyphsByKey.end()) return found->second;

  Glyph glyph;
  if (variant == GlyphVariant::Outline && font.OutlinePixels() == 0) {
    if (!std::exchange(fonts[id.index].reportedNoOutline, true)) {
      log::Warn("text", "{} has no outline variant; open it with outlinePixels above 0 to draw outlines",
                font.Name());
    }
  } else if (codepoint != kMissingGlyphStandIn && !font.HasGlyph(codepoint)) {
    if (variant == GlyphVariant::Fill) {
      log::Warn("text", "{} has no glyph for U+{:04X}; it is drawn as '?'", font.Name(),
                static_cast<std::uint32_t>(codepoint));
    }
    // The recursion is one level deep, because '?' itself skips this branch and goes straight to
    // Rasterise. The result is stored under both keys and shares the same texels. The nested call
    // may clear the map, so the insertion below looks the key up afresh.
    glyph = GetGlyph(id, kMissingGlyphStandIn, variant);
  } else if (const std::optional<GlyphBitmap> bitmap = font.Rasterise(codepoint, variant)) {
    ++rasterisedCount;
    glyph = Pack(font, *bitmap);
  }
  // Failures are cached as blanks too, so a bad glyph is reported once, not on every layout.
  glyphsByKey.emplace(key, glyph);
  return glyph;
}

float GlyphAtlas::Kerning(FontId font, char32_t left, char32_t right) {
  return GetFont(font).Kerning(left, right);
}

std::optional<PixelRect> GlyphAtlas::TakeDirtyRect() noexcept {
  return std::exchange(dirty, std::nullopt);
}

Glyph GlyphAtlas::Pack(const Font& font, const GlyphBitmap& bitmap) {
  Glyph glyph{.size = bitmap.size, .bearing = bitmap.bearing, .advance = bitmap.advance};
  if (bitmap.size.x == 0 || bitmap.size.y == 0) return glyph;
  assert(bitmap.coverage.size() == static_cast<std::size_t>(bitmap.size.x * bitmap.size.y) &&
         "GlyphAtlas: coverage does not match the bitmap size");
  const std::optional<PixelRect> slot = Reserve(font, bitmap.size);
  if (!slot) {
    // The advance stays, so the text keeps its spacing around the blank.
    glyph.size = glm::ivec2{0};
    return glyph;
  }
  const auto rowBytes = static_cast<std::size_t>(def.width) * kBytesPerTexel;
  for (int row = 0; row < slot->height; ++row) {
    const std::size_t rowStart = static_cast<std::size_t>(slot->y + row) * rowBytes +
                                 static_cast<std::size_t>(slot->x) * kBytesPerTexel;
    for (int column = 0; column < slot->width; ++column) {
      // Only alpha is written; the colour bytes keep the white set by the constructor.
      pixels[rowStart + static_cast<std::size_t>(column) * kBytesPerTexel + 3] =
          bitmap.coverage[static_cast<std::size_t>(row * slot->width + column)];
    }
  }
  MarkDirty(*slot);
  const glm::vec2 atlasSize{static_cast<float>(def.width), static_cast<float>(def.height)};
  glyph.uvMin = glm::vec2{static_cast<float>(slot->x), static_cast<float>(slot->y)} / atlasSize;
  glyph.uvMax =
      glm::vec2{static_cast<float>(slot->x + slot->width), static_cast<float>(slot->y + slot->height)} /
      atlasSize;
  return glyph;
}

std::optional<PixelRect> GlyphAtlas::Reserve(const Font& font, glm::ivec2 size) {
  const int slotWidth = size.x + def.padding;
  const int slotHeight = size.y + def.padding;
  std::optional<PixelRect> slot = packer.Insert(slotWidth, slotHeight);
  if (!slot) {
    // These limits equal the packer's whole area, so clearing could not help such a glyph and the
    // cached ones are kept.
    if (slotWidth > def.width - def.padding || slotHeight > def.height - def.padding) {
      log::Warn("text", "{}: a {}x{} glyph is bigger than the {}x{} atlas; it is left blank", font.Name(),
                size.x, size.y, def.width, def.height);
      return std::nullopt;
    }
    Clear();
    slot = packer.Insert(slotWidth, slotHeight);
    assert(slot && "GlyphAtlas: a glyph that fits the area must fit an empty atlas");
  }
  // Padding is added once per slot and the glyph sits at the slot's lower right. With padding 2, a
  // 20x30 glyph takes a 22x32 slot at (0, 0) and its pixels start at (2, 2); the next slot starts
  // at x 22 and its pixels at 24, leaving two empty columns. The packer's area is smaller by one
  // padding, which keeps the right and bottom borders empty.
  return PixelRect{slot->x + def.padding, slot->y + def.padding, size.x, size.y};
}

void GlyphAtlas::Clear() {
  // Reported once: an atlas that keeps filling up needs to be made bigger, and one line says so.
  if (clearCount++ == 0) {
    log::Warn("text",
              "the {}x{} glyph atlas is full; cleared it and rasterising again (make it bigger if this "
              "repeats)",
              def.width, def.height);
  }
  packer.Clear();
  glyphsByKey.clear();
  // Pack writes only inside glyph boxes, so old coverage left here would show up in the padding
  // between new glyphs.
  for (std::size_t alpha = 3; alpha < pixels.size(); alpha += kBytesPerTexel) pixels[alpha] = 0;
  dirty = PixelRect{0, 0, def.width, def.height};
  ++generation;
}

void GlyphAtlas::MarkDirty(const PixelRect& area) noexcept {
  // Areas merge into one bounding rectangle, which may also cover unchanged texels between them.
  dirty = dirty ? Union(*dirty, area) : area;
}

}  // namespace engine
