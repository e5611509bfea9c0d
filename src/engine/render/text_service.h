#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <utility>

#include "engine/text/glyph_atlas.h"

namespace engine {

class Texture2D;

/// The game's fonts and the one glyph atlas every text label draws from, kept on the GPU.
class TextService {
 public:
  /// Fonts are read from <assets>/Fonts; the atlas texture is made at once (needs a GL context).
  explicit TextService(std::filesystem::path assetsFolder);
  ~TextService();
  TextService(const TextService&) = delete;
  TextService& operator=(const TextService&) = delete;

  /// The font at `pixelSize` (bold or regular, with an outline ring when asked); loaded on first use.
  [[nodiscard]] FontId Font(int pixelSize, bool bold, bool outlined);
  [[nodiscard]] GlyphAtlas& atlas() noexcept { return glyphs; }
  [[nodiscard]] const Texture2D* texture() const noexcept { return atlasTexture.get(); }
  /// Sends glyphs rasterised since the last call to the GPU; run once per frame before drawing.
  void Upload();

 private:
  std::filesystem::path fontsFolder;
  GlyphAtlas glyphs;
  std::shared_ptr<Texture2D> atlasTexture;
  std::map<std::pair<int, int>, FontId> loaded;  // (pixel size, bold*2 + outlined)
};

}  // namespace engine
