#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

/// RGBA8 pixels in rows from the top of the picture down, as PNG files and screenshots hold them.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  ///< width * height * 4 bytes, straight alpha

  /// A width x height picture filled with one colour.
  [[nodiscard]] static Image Filled(int width, int height, glm::u8vec4 color);
  /// Decodes a PNG (any channel layout, expanded to RGBA); nullopt with one "[render]" line naming the file.
  [[nodiscard]] static std::optional<Image> LoadPng(const std::filesystem::path& path);
  /// Decodes a PNG or JPEG held in memory; the size in its header is checked against `maxSize` before any
  /// pixel is decoded. nullopt with one "[render]" line naming `name` when it is larger, empty or corrupt.
  /// Safe on any thread.
  [[nodiscard]] static std::optional<Image> Decode(std::span<const std::uint8_t> bytes, glm::ivec2 maxSize,
                                                   std::string_view name);

  /// Writes the picture as a PNG, creating missing folders; false with one "[render]" line on failure.
  [[nodiscard]] bool WritePng(const std::filesystem::path& path) const;
  /// The pixel at column x, row y counted from the top; asserts that it lies inside.
  [[nodiscard]] glm::u8vec4 At(int x, int y) const noexcept;
  /// Mirrors the rows top to bottom in place (GL reads rows bottom-up).
  void FlipRows() noexcept;
  [[nodiscard]] bool IsEmpty() const noexcept { return width <= 0 || height <= 0; }

  friend bool operator==(const Image&, const Image&) = default;
};

}  // namespace engine
