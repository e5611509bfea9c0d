/*
 * Loads fonts on demand into one shared glyph atlas and mirrors that atlas into a GPU texture.
 * Font fills the atlas and hands out ids; glyph pixels then collect on the CPU side until Upload
 * sends the changed rectangle.
 */
#include "engine/render/text_service.h"

#include "engine/core/log.h"
#include "engine/render/texture_2d.h"
#include "engine/text/font.h"

namespace engine {
namespace {
constexpr int kOutlinePixels = 4;  // title outline at the size titles are rasterised
}

TextService::TextService(std::filesystem::path assetsFolder)
    : fontsFolder(std::move(assetsFolder) / "Fonts"), glyphs(GlyphAtlasDef{}) {
  atlasTexture = Texture2D::Create(glyphs.Width(), glyphs.Height(), {}, TextureOrigin::Top, "glyph atlas");
}

TextService::~TextService() = default;

FontId TextService::Font(int pixelSize, bool bold, bool outlined) {
  // Size 32, bold and outlined gives {32, 3}, so each style of a size has its own entry.
  const std::pair<int, int> key{pixelSize, (bold ? 2 : 0) + (outlined ? 1 : 0)};
  if (const auto found = loaded.find(key); found != loaded.end()) return found->second;
  const std::filesystem::path file = fontsFolder / (bold ? "Comfortaa-Bold.ttf" : "Comfortaa-Regular.ttf");
  std::unique_ptr<engine::Font> font = Font::Load(FontDef{file, pixelSize, outlined ? kOutlinePixels : 0});
  if (!font) {
    log::Error("text", "no font at {}; rebuild the assets (the build copies the game's fonts there)",
               file.string());
    // A failure is not cached, so the next request for this style tries the file again and logs
    // again.
    return {};
  }
  const FontId id = glyphs.AddFont(std::move(font));
  loaded.emplace(key, id);
  return id;
}

void TextService::Upload() {
  if (!atlasTexture) return;
  if (const auto dirty = glyphs.TakeDirtyRect()) {
    // Pixels is passed whole because UploadRegion picks the rectangle out of a full-size copy
    // itself.
    atlasTexture->UploadRegion(dirty->x, dirty->y, dirty->width, dirty->height, glyphs.Pixels());
  }
}

}  // namespace engine
