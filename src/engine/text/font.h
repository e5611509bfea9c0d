#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

struct _TTF_Font;

namespace engine {

/// How a font file is opened.
struct FontDef {
  std::filesystem::path path;  ///< a TrueType or OpenType file
  int pixelSize = 48;          ///< em size in pixels
  int outlinePixels = 0;       ///< above 0: outline glyphs of this thickness can be rasterised too (titles)
};

/// Which rendering of a glyph is meant: the letter itself, or the outline ring drawn behind it.
enum class GlyphVariant : std::uint8_t { Fill, Outline };

/// One rasterised glyph as coverage, placed relative to the pen on the baseline (y up).
struct GlyphBitmap {
  glm::ivec2 size{0};                  ///< bitmap width and height in pixels; zero for blanks like space
  glm::ivec2 bearing{0};               ///< from the pen to the bitmap's top-left corner (y up)
  float advance = 0.0f;                ///< how far the pen moves after this glyph, in pixels
  std::vector<std::uint8_t> coverage;  ///< size.x * size.y alpha values, top row first
};

/// A font file opened at one pixel size. Main thread only; keeps the font library alive while it exists.
class Font {
  struct LibraryUse;
  struct FaceCloser {
    void operator()(_TTF_Font* face) const noexcept;
  };
  using Face = std::unique_ptr<_TTF_Font, FaceCloser>;
  struct LoadKey {
    explicit LoadKey() = default;
  };

 public:
  /// Opens `def.path`; null with one "[text]" log line when the file is missing or not a font.
  [[nodiscard]] static std::unique_ptr<Font> Load(const FontDef& def);
  /// Used by Load only (the key cannot be made elsewhere).
  Font(LoadKey key, std::unique_ptr<LibraryUse> library, Face fill, Face outline, Face measure,
       int measureScale, const FontDef& def);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// File stem and size, for log lines ("Comfortaa-Bold 64px").
  [[nodiscard]] const std::string& Name() const noexcept { return name; }
  /// Em size in pixels the font was opened at.
  [[nodiscard]] int PixelSize() const noexcept { return pixelSize; }
  /// Outline thickness in pixels; 0 when the font has no outline variant.
  [[nodiscard]] int OutlinePixels() const noexcept { return outlinePixels; }
  /// Pixels from the baseline up to the top of the tallest letters.
  [[nodiscard]] int Ascent() const noexcept { return ascent; }
  /// Pixels from the baseline down to the bottom of descenders (negative, below the baseline).
  [[nodiscard]] int Descent() const noexcept { return descent; }
  /// Recommended distance between baselines, in pixels.
  [[nodiscard]] int LineSkip() const noexcept { return lineSkip; }

  /// Whether the file has a glyph for `codepoint` (otherwise it would draw its missing-glyph box).
  [[nodiscard]] bool HasGlyph(char32_t codepoint) const noexcept;
  /// Pen adjustment in (fractional) pixels between `left` and `right` as the shaper places them; cached.
  [[nodiscard]] float Kerning(char32_t left, char32_t right);
  /// Draws one glyph as white coverage; nullopt (logged) if it cannot, or if Outline is asked of a font
  /// opened without one.
  [[nodiscard]] std::optional<GlyphBitmap> Rasterise(char32_t codepoint, GlyphVariant variant) const;

 private:
  // One reference on the font library, released when the font goes.
  struct LibraryUse {
    LibraryUse() noexcept;
    ~LibraryUse();
    LibraryUse(const LibraryUse&) = delete;
    LibraryUse& operator=(const LibraryUse&) = delete;
    bool ready = false;
  };

  [[nodiscard]] int MeasureBetweenSpaces(std::span<const char32_t> codepoints) const;

  // Declared first so the faces close before the library shuts down.
  std::unique_ptr<LibraryUse> library;
  Face fillFace;
  Face outlineFace;
  Face measureFace;  // the same font many times larger, so measured widths keep their fractions
  std::string name;
  int pixelSize = 0;
  int outlinePixels = 0;
  int ascent = 0;
  int descent = 0;
  int lineSkip = 0;
  int measureScale = 1;
  int spacesWidth = 0;  // measureFace width of the two spaces that bracket every measurement
  std::unordered_map<std::uint64_t, float> kerningByPair;
};

}  // namespace engine
