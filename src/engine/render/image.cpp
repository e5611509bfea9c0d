/*
 * Fills, decodes, writes, reads and flips CPU-side RGBA8 pictures. Loading goes through stb_image,
 * which is told to expand its output to four channels; the result is copied into the vector and
 * stb's own buffer is freed. Failures reach the caller as nullopt or false, after one log line.
 * Everything here relies on tightly packed rows, so the pixel at x, y starts at byte (y * width +
 * x) * 4.
 */
#include "engine/render/image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cassert>
#include <limits>
#include <memory>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr int kChannels = 4;

// Lets unique_ptr hand decoded pixels back to stb's own free function, also when the copy into the
// vector throws.
struct StbPixelsDeleter {
  void operator()(stbi_uc* pixels) const noexcept { stbi_image_free(pixels); }
};

}  // namespace

Image Image::Filled(int width, int height, glm::u8vec4 color) {
  assert(width >= 0 && height >= 0 && "Image::Filled needs a non-negative size");
  Image image{width, height, {}};
  // Both sides are widened before multiplying, since the byte count can pass the int range: 40000
  // x 20000 pixels need 3.2 billion bytes.
  image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kChannels);
  for (std::size_t i = 0; i < image.pixels.size(); i += kChannels) {
    image.pixels[i] = color.r;
    image.pixels[i + 1] = color.g;
    image.pixels[i + 2] = color.b;
    image.pixels[i + 3] = color.a;
  }
  return image;
}

std::optional<Image> Image::LoadPng(const std::filesystem::path& path) {
  int width = 0;
  int height = 0;
  int channelsInFile = 0;
  // The last argument forces four channels in the result; channelsInFile only receives what the
  // file had and must not be used for sizes.
  std::unique_ptr<stbi_uc, StbPixelsDeleter> decoded(
      stbi_load(path.c_str(), &width, &height, &channelsInFile, kChannels));
  if (!decoded) {
    std::error_code ignored;
    // Asked only after a failure, to tell a missing file from one stb could not decode.
    const bool exists = std::filesystem::exists(path, ignored);
    log::Error("render", "cannot read PNG '{}': {}", path.string(),
               exists ? stbi_failure_reason() : "no such file");
    return std::nullopt;
  }
  Image image{width, height, {}};
  const auto byteCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kChannels;
  image.pixels.assign(decoded.get(), decoded.get() + byteCount);
  return image;
}

std::optional<Image> Image::Decode(std::span<const std::uint8_t> bytes, glm::ivec2 maxSize,
                                   std::string_view name) {
  // stb takes the length as an int, so larger buffers are turned away before the cast below.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    log::Error("render", "cannot decode '{}': {} bytes", name, bytes.size());
    return std::nullopt;
  }
  const int length = static_cast<int>(bytes.size());
  int width = 0;
  int height = 0;
  int channelsInFile = 0;
  if (stbi_info_from_memory(bytes.data(), length, &width, &height, &channelsInFile) == 0) {
    log::Error("render", "cannot decode '{}': {}", name, stbi_failure_reason());
    return std::nullopt;
  }
  // The limits are inclusive: with maxSize 1024 x 1024, a 1024 x 1024 picture passes and a 1025 x
  // 10 one is refused.
  if (width <= 0 || height <= 0 || width > maxSize.x || height > maxSize.y) {
    log::Error("render", "not decoding '{}': {} x {} pixels is outside 1 x 1 to {} x {}", name, width, height,
               maxSize.x, maxSize.y);
    return std::nullopt;
  }
  std::unique_ptr<stbi_uc, StbPixelsDeleter> decoded(
      stbi_load_from_memory(bytes.data(), length, &width, &height, &channelsInFile, kChannels));
  if (!decoded) {
    log::Error("render", "cannot decode '{}': {}", name, stbi_failure_reason());
    return std::nullopt;
  }
  Image image{width, height, {}};
  const auto byteCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kChannels;
  image.pixels.assign(decoded.get(), decoded.get() + byteCount);
  return image;
}

bool Image::WritePng(const std::filesystem::path& path) const {
  if (IsEmpty()) {
    log::Error("render", "not writing '{}': the picture is empty", path.string());
    return false;
  }
  std::error_code folderError;
  // A bare name such as "shot.png" has no folder to create. An error here does not stop the write;
  // it is only added to the message if the write fails too.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), folderError);
  const int rowBytes = width * kChannels;
  if (stbi_write_png(path.c_str(), width, height, kChannels, pixels.data(), rowBytes) == 0) {
    log::Error("render", "cannot write PNG '{}'{}", path.string(),
               folderError ? ": " + folderError.message() : std::string());
    return false;
  }
  return true;
}

glm::u8vec4 Image::At(int x, int y) const noexcept {
  assert(x >= 0 && y >= 0 && x < width && y < height && "Image::At outside the picture");
  // For width 10, the pixel at x 3, y 2 starts at (2 * 10 + 3) * 4 = byte 92.
  const auto offset =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
      kChannels;
  return {pixels[offset], pixels[offset + 1], pixels[offset + 2], pixels[offset + 3]};
}

void Image::FlipRows() noexcept {
  const auto rowBytes = static_cast<std::ptrdiff_t>(width) * kChannels;
  auto top = pixels.begin();
  auto bottom = pixels.begin() + rowBytes * (height - 1);
  // The two cursors move towards each other and stop at the middle. With 5 rows, 0 swaps with 4
  // and 1 with 3, while row 2 stays put.
  for (int row = 0; row < height / 2; ++row, top += rowBytes, bottom -= rowBytes) {
    std::swap_ranges(top, top + rowBytes, bottom);
  }
}

}  // namespace engine
