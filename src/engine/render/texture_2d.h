#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/gl_objects.h"
#include "engine/render/image.h"

namespace engine {

/// Which picture row texture row 0 holds: images upload top row first, render targets fill from the bottom.
enum class TextureOrigin : unsigned char { Top, Bottom };

/// An RGBA8 texture on the GPU with linear filtering and clamped edges; shared between sprites and materials.
class Texture2D {
  struct PassKey {
    explicit PassKey() = default;
  };

 public:
  /// A width x height texture from RGBA rows (top row first for Origin Top), or zeroed when `rgba` is
  /// empty; null with one "[render]" line when the size is out of range or the pixels do not fit it.
  [[nodiscard]] static std::shared_ptr<Texture2D> Create(int width, int height,
                                                         std::span<const std::uint8_t> rgba,
                                                         TextureOrigin origin = TextureOrigin::Top,
                                                         std::string name = {});
  /// The picture as a texture named `name`.
  [[nodiscard]] static std::shared_ptr<Texture2D> FromImage(const Image& image, std::string name = {});
  /// Decodes a PNG file; null with one "[render]" line naming the file when it is missing or corrupt.
  [[nodiscard]] static std::shared_ptr<Texture2D> LoadPng(const std::filesystem::path& path);

  Texture2D(PassKey key, gl::Texture texture, int width, int height, TextureOrigin origin, std::string name);
  Texture2D(const Texture2D&) = delete;
  Texture2D& operator=(const Texture2D&) = delete;

  /// Sends the rectangle (x, y from the top-left, w x h pixels) of `mirror`, a full-size RGBA copy of this
  /// texture, to the GPU: the glyph atlas keeps such a copy and uploads what changed.
  void UploadRegion(int x, int y, int w, int h, std::span<const std::uint8_t> mirror);
  /// Replaces every pixel; the picture must have this texture's size.
  void Upload(const Image& image);

  [[nodiscard]] int width() const noexcept { return pixelWidth; }
  [[nodiscard]] int height() const noexcept { return pixelHeight; }
  [[nodiscard]] glm::ivec2 size() const noexcept { return {pixelWidth, pixelHeight}; }
  [[nodiscard]] TextureOrigin origin() const noexcept { return rowOrigin; }
  [[nodiscard]] const std::string& name() const noexcept { return textureName; }
  /// The GL name, for the pipeline and render targets to bind.
  [[nodiscard]] unsigned int id() const noexcept { return texture.id(); }
  /// Texture coordinate of a pixel position (x right, y down from the top-left corner of the picture).
  [[nodiscard]] glm::vec2 UvOfPixel(glm::vec2 pixelFromTopLeft) const noexcept;

 private:
  gl::Texture texture;
  int pixelWidth;
  int pixelHeight;
  TextureOrigin rowOrigin;
  std::string textureName;
};

}  // namespace engine
