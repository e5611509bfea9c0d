#include "engine/text/font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/text/utf8.h"

namespace engine {
namespace {

struct SurfaceFreer {
  void operator()(SDL_Surface* surface) const noexcept { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFreer>;

// Pixel rows of a 32-bit surface, locked for as long as this lives.
class SurfaceAlpha {
 public:
  explicit SurfaceAlpha(SDL_Surface& source) noexcept : surface(source) {
    assert(surface.format->BytesPerPixel == 4 && "SurfaceAlpha: expects a 32-bit surface");
    locked = SDL_MUSTLOCK(&surface) && SDL_LockSurface(&surface) == 0;
  }
  ~SurfaceAlpha() {
    if (locked) SDL_UnlockSurface(&surface);
  }
  SurfaceAlpha(const SurfaceAlpha&) = delete;
  SurfaceAlpha& operator=(const SurfaceAlpha&) = delete;

  [[nodiscard]] std::uint8_t At(int x, int y) const noexcept {
    const auto* row =
        static_cast<const std::uint8_t*>(surface.pixels) + static_cast<std::ptrdiff_t>(y) * surface.pitch;
    Uint32 pixel = 0;
    SDL_memcpy(&pixel, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof pixel);
    return static_cast<std::uint8_t>((pixel & surface.format->Amask) >> surface.format->Ashift);
  }

 private:
  SDL_Surface& surface;
  bool locked = false;
};

struct InkBox {
  int left = 0;
  int top = 0;
  int right = -1;  // inclusive; right < left means no ink at all
  int bottom = -1;
};

[[nodiscard]] InkBox FindInk(const SurfaceAlpha& alpha, int width, int height) noexcept {
  InkBox box{width, height, -1, -1};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (alpha.At(x, y) == 0) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

// Measuring at 64 times the size resolves the shaper's 1/64-pixel positions, up to a sane font size.
constexpr int kMeasureScale = 64;
constexpr int kLargestMeasuredSize = 8192;

// Widths measured at `scale` times the size, back in pixels and snapped to 1/64 to drop hinting noise.
[[nodiscard]] float ToPixels(int scaledWidth, int scale) noexcept {
  return std::round(static_cast<float>(scaledWidth) * 64.0f / static_cast<float>(scale)) / 64.0f;
}

[[nodiscard]] std::uint64_t PairKey(char32_t left, char32_t right) noexcept {
  return (static_cast<std::uint64_t>(left) << 32) | static_cast<std::uint64_t>(right);
}

}  // namespace

Font::LibraryUse::LibraryUse() noexcept : ready(TTF_Init() == 0) {}

Font::LibraryUse::~LibraryUse() {
  if (ready) TTF_Quit();
}

void Font::FaceCloser::operator()(_TTF_Font* face) const noexcept {
  TTF_CloseFont(face);
}

std::unique_ptr<Font> Font::Load(const FontDef& def) {
  if (def.pixelSize <= 0 || def.outlinePixels < 0) {
    log::Warn("text", "'{}': pixel size must be above 0 and outline at least 0 (got {} and {})",
              def.path.string(), def.pixelSize, def.outlinePixels);
    return nullptr;
  }
  auto library = std::make_unique<LibraryUse>();
  if (!library->ready) {
    log::Warn("text", "cannot start the font library: {}", TTF_GetError());
    return nullptr;
  }
  Face fill(TTF_OpenFont(def.path.c_str(), def.pixelSize));
  if (!fill) {
    log::Warn("text", "cannot open font '{}': {}", def.path.string(), TTF_GetError());
    return nullptr;
  }
  Face outline;
  if (def.outlinePixels > 0) {
    // A second face, so switching between fill and outline never flushes the library's glyph cache.
    outline.reset(TTF_OpenFont(def.path.c_str(), def.pixelSize));
    if (!outline) {
      log::Warn("text", "cannot open font '{}' for its outline: {}", def.path.string(), TTF_GetError());
      return nullptr;
    }
    TTF_SetFontOutline(outline.get(), def.outlinePixels);
  }
  // The shaper adds fractional kerning to whole-pixel advances, and the library only reports it through
  // whole-pixel text widths; measured on a much larger copy of the font, those widths keep the fractions.
  const int measureScale = std::max(1, std::min(kMeasureScale, kLargestMeasuredSize / def.pixelSize));
  Face measure(TTF_OpenFont(def.path.c_str(), def.pixelSize * measureScale));
  if (!measure) {
    log::Warn("text", "cannot open font '{}' for measuring: {}", def.path.string(), TTF_GetError());
    return nullptr;
  }
  return std::make_unique<Font>(LoadKey{}, std::move(library), std::move(fill), std::move(outline),
                                std::move(measure), measureScale, def);
}

Font::Font(LoadKey /*key*/, std::unique_ptr<LibraryUse> libraryUse, Face fill, Face outline, Face measure,
           int scale, const FontDef& def)
    : library(std::move(libraryUse)),
      fillFace(std::move(fill)),
      outlineFace(std::move(outline)),
      measureFace(std::move(measure)),
      name(def.path.stem().string() + " " + std::to_string(def.pixelSize) + "px"),
      pixelSize(def.pixelSize),
      outlinePixels(def.outlinePixels),
      ascent(TTF_FontAscent(fillFace.get())),
      descent(TTF_FontDescent(fillFace.get())),
      lineSkip(TTF_FontLineSkip(fillFace.get())),
      measureScale(scale) {
  spacesWidth = MeasureBetweenSpaces({});
  kerningByPair.reserve(256);
}

Font::~Font() = default;

bool Font::HasGlyph(char32_t codepoint) const noexcept {
  return TTF_GlyphIsProvided32(fillFace.get(), codepoint) != 0;
}

int Font::MeasureBetweenSpaces(std::span<const char32_t> codepoints) const {
  // Spaces on both sides keep side bearings and overhangs inside the measured width.
  std::array<char, 2 + 4 * 2 + 1> utf8{};
  assert(codepoints.size() <= 2 && "Font: measures one glyph or one pair");
  std::size_t length = 0;
  utf8[length++] = ' ';
  for (const char32_t codepoint : codepoints) length += EncodeUtf8(codepoint, &utf8[length]);
  utf8[length++] = ' ';
  utf8[length] = '\0';
  int width = 0;
  if (TTF_SizeUTF8(measureFace.get(), utf8.data(), &width, nullptr) != 0) return 0;
  return width;
}

float Font::Kerning(char32_t left, char32_t right) {
  const std::uint64_t key = PairKey(left, right);
  if (const auto found = kerningByPair.find(key); found != kerningByPair.end()) return found->second;
  const std::array<char32_t, 1> leftAlone{left};
  const std::array<char32_t, 1> rightAlone{right};
  const std::array<char32_t, 2> pair{left, right};
  const int together = MeasureBetweenSpaces(pair) + spacesWidth;
  const int apart = MeasureBetweenSpaces(leftAlone) + MeasureBetweenSpaces(rightAlone);
  const float adjustment = ToPixels(together - apart, measureScale);
  kerningByPair.emplace(key, adjustment);
  return adjustment;
}

std::optional<GlyphBitmap> Font::Rasterise(char32_t codepoint, GlyphVariant variant) const {
  const bool outlined = variant == GlyphVariant::Outline;
  if (outlined && !outlineFace) {
    log::Warn("text", "{} has no outline variant; open it with outlinePixels above 0", name);
    return std::nullopt;
  }
  // The fill face's metrics: the outline face reports its boxes grown on one side only.
  int minX = 0;
  int maxX = 0;
  int minY = 0;
  int maxY = 0;
  int advance = 0;
  if (TTF_GlyphMetrics32(fillFace.get(), codepoint, &minX, &maxX, &minY, &maxY, &advance) != 0) {
    log::Warn("text", "{}: no metrics for U+{:04X}: {}", name, static_cast<std::uint32_t>(codepoint),
              TTF_GetError());
    return std::nullopt;
  }
  GlyphBitmap bitmap;
  bitmap.advance = static_cast<float>(advance);
  Surface surface(TTF_RenderGlyph32_Blended(outlined ? outlineFace.get() : fillFace.get(), codepoint,
                                            SDL_Color{255, 255, 255, 255}));
  if (!surface) return bitmap;  // glyphs with nothing to draw render no surface at all
  if (surface->format->BytesPerPixel != 4) {
    surface.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!surface) {
      log::Warn("text", "{}: cannot convert U+{:04X}: {}", name, static_cast<std::uint32_t>(codepoint),
                SDL_GetError());
      return std::nullopt;
    }
  }
  // Where the renderer put the pen: a one-glyph line starts further right for a left overhang and further
  // down for a glyph taller than the ascent, and the outline widens the surface on every side.
  const int outline = outlined ? outlinePixels : 0;
  const int penX = std::max(0, -minX) + outline;
  const int baselineY = std::max(0, maxY - ascent) + ascent + outline;

  const SurfaceAlpha alpha(*surface);
  const InkBox ink = FindInk(alpha, surface->w, surface->h);
  if (ink.right < ink.left) return bitmap;
  bitmap.size = {ink.right - ink.left + 1, ink.bottom - ink.top + 1};
  bitmap.bearing = {ink.left - penX, baselineY - ink.top};
  bitmap.coverage.resize(static_cast<std::size_t>(bitmap.size.x) * static_cast<std::size_t>(bitmap.size.y));
  auto texel = bitmap.coverage.begin();
  for (int y = ink.top; y <= ink.bottom; ++y) {
    for (int x = ink.left; x <= ink.right; ++x) *texel++ = alpha.At(x, y);
  }
  return bitmap;
}

}  // namespace engine
