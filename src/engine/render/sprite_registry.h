#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/render/sprite.h"
#include "engine/render/texture_2d.h"

namespace engine {

/// Sprites by resource path ("Cup/Body") from a built sprites folder: <folder>/<png> as listed in
/// <folder>/sprites.json, {"sprites":[{"path":"Cup/Body","png":"Cup/Body.png","pivot":[0.5,0.0],"ppu":96}]}
/// ("pixelsPerUnit" may stand for "ppu"; other fields are ignored); an entry may add "rect":[x,y,w,h] to cut
/// it from a shared sheet. Each path is loaded once; a path that
/// cannot be loaded gives null and one log line, the first time it is asked for.
class SpriteRegistry {
 public:
  /// Reads the manifest lazily; `fallbackPixelsPerUnit` serves PNGs found on disk but missing from it.
  explicit SpriteRegistry(std::filesystem::path folder, float fallbackPixelsPerUnit = 100.0f);

  /// The sprite at `path`, or null when it is unknown or its picture cannot be read.
  [[nodiscard]] std::shared_ptr<const Sprite> Get(std::string_view path);
  /// Adds or replaces a sprite made in code (a render texture shown as a sprite, a generated picture).
  void Add(std::string path, std::shared_ptr<const Sprite> sprite);
  /// Sprites loaded so far (failed paths not counted).
  [[nodiscard]] std::size_t LoadedCount() const noexcept;
  [[nodiscard]] const std::filesystem::path& folder() const noexcept { return spritesFolder; }

 private:
  struct Listing {
    std::string png;
    glm::vec2 pivot{0.5f};
    float pixelsPerUnit = 100.0f;
    bool hasRect = false;
    PixelRect rect;
    glm::vec4 border{0.0f};  // 9-slice edges in pixels: left, bottom, right, top
  };

  void ReadManifest();
  [[nodiscard]] std::shared_ptr<const Sprite> LoadListed(const std::string& path, const Listing& listing);
  [[nodiscard]] std::shared_ptr<const Texture2D> Sheet(const std::string& png);

  std::filesystem::path spritesFolder;
  float fallbackScale;
  bool manifestRead = false;
  std::map<std::string, Listing, std::less<>> listings;
  std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> sprites;    // null for failed paths
  std::map<std::string, std::shared_ptr<const Texture2D>, std::less<>> sheets;  // by png, shared
};

}  // namespace engine
