/*
 * Creates RGBA8 textures and rewrites their pixels through OpenGL, so its functions need a current
 * context. Every creation path ends in Create, which checks size and byte count before it makes a
 * GL object; later changes go through UploadRegion, which checks them again. Both leave no 2D
 * texture bound and the unpack skips and row length at zero.
 */
#include "engine/render/texture_2d.h"

#include <epoxy/gl.h>

#include <cassert>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr std::size_t kBytesPerPixel = 4;

[[nodiscard]] std::size_t ByteCount(int width, int height) noexcept {
  // Each factor is widened before multiplying, so a large texture cannot overflow int.
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kBytesPerPixel;
}

}  // namespace

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, std::span<const std::uint8_t> rgba,
                                             TextureOrigin origin, std::string name) {
  GLint maximumSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maximumSize);
  // The limit is asked of the driver, since it differs between machines. Checking here also keeps
  // negative sizes out of ByteCount, where the cast would turn them into huge values.
  if (width <= 0 || height <= 0 || width > maximumSize || height > maximumSize) {
    log::Error("render", "texture '{}' of {}x{} pixels is outside 1..{}", name, width, height, maximumSize);
    return nullptr;
  }
  // A 2x3 texture needs exactly 24 bytes; anything shorter would let GL read past the end of the
  // span.
  if (!rgba.empty() && rgba.size() != ByteCount(width, height)) {
    log::Error("render", "texture '{}': {} bytes given for {}x{} RGBA pixels", name, rgba.size(), width,
               height);
    return nullptr;
  }
  gl::Texture texture = gl::Texture::Generate();
  glBindTexture(GL_TEXTURE_2D, texture.id());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Unpack settings belong to the context, not the texture, so they are set for tightly packed
  // rows whatever an earlier upload left behind.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  if (rgba.empty()) {
    // Zeroed rather than undefined, so a render target nobody drew into reads back the same every run.
    const std::vector<std::uint8_t> zeros(ByteCount(width, height), 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, zeros.data());
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  // make_shared needs a public constructor; the private PassKey still keeps outside code from
  // calling it directly.
  return std::make_shared<Texture2D>(PassKey{}, std::move(texture), width, height, origin, std::move(name));
}

std::shared_ptr<Texture2D> Texture2D::FromImage(const Image& image, std::string name) {
  return Create(image.width, image.height, image.pixels, TextureOrigin::Top, std::move(name));
}

std::shared_ptr<Texture2D> Texture2D::LoadPng(const std::filesystem::path& path) {
  const std::optional<Image> image = Image::LoadPng(path);
  if (!image) return nullptr;
  return FromImage(*image, path.stem().string());
}

Texture2D::Texture2D(PassKey /*key*/, gl::Texture glTexture, int width, int height, TextureOrigin origin,
                     std::string name)
    : texture(std::move(glTexture)),
      pixelWidth(width),
      pixelHeight(height),
      rowOrigin(origin),
      textureName(std::move(name)) {}

void Texture2D::UploadRegion(int x, int y, int w, int h, std::span<const std::uint8_t> mirror) {
  // Rows are sent in the order given, which matches a y counted from the top only when texture row
  // 0 is the top row.
  assert(rowOrigin == TextureOrigin::Top && "UploadRegion is for picture textures, not render targets");
  if (mirror.size() != ByteCount(pixelWidth, pixelHeight)) {
    log::Error("render", "texture '{}': region upload needs a {}x{} RGBA copy, got {} bytes", textureName,
               pixelWidth, pixelHeight, mirror.size());
    return;
  }
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > pixelWidth || y + h > pixelHeight) {
    log::Error("render", "texture '{}': region {},{} {}x{} is outside {}x{}", textureName, x, y, w, h,
               pixelWidth, pixelHeight);
    return;
  }
  glBindTexture(GL_TEXTURE_2D, texture.id());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // GL steps through the full-size copy by itself: with a 512 pixel wide texture and a region at
  // 10,20, reading starts at byte (20 * 512 + 10) * 4 = 41000 and moves on 512 pixels per row.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, pixelWidth);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, x);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, y);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, mirror.data());
  // Left set, these would make later uploads that assume packed rows read from the wrong place.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void Texture2D::Upload(const Image& image) {
  if (image.width != pixelWidth || image.height != pixelHeight) {
    log::Error("render", "texture '{}' is {}x{}; a {}x{} picture cannot replace it", textureName, pixelWidth,
               pixelHeight, image.width, image.height);
    return;
  }
  UploadRegion(0, 0, pixelWidth, pixelHeight, image.pixels);
}

glm::vec2 Texture2D::UvOfPixel(glm::vec2 pixelFromTopLeft) const noexcept {
  const glm::vec2 uv = pixelFromTopLeft / glm::vec2(size());
  // GL puts v = 0 at row 0, so bottom-up textures need v flipped: y = 64 in a 256 pixel high
  // picture gives 0.25 for Top and 0.75 for Bottom.
  return rowOrigin == TextureOrigin::Top ? uv : glm::vec2(uv.x, 1.0f - uv.y);
}

}  // namespace engine
