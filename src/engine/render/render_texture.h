#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/gl_objects.h"
#include "engine/render/image.h"
#include "engine/render/texture_2d.h"

namespace engine {

/// An off-screen RGBA8 image a camera renders into; its colour texture can be drawn or fed to materials.
class RenderTexture {
  struct PassKey {
    explicit PassKey() = default;
  };

 public:
  /// A width x height target cleared to transparent black; null with one "[render]" line when the size is
  /// out of range or the GPU refuses the framebuffer.
  [[nodiscard]] static std::shared_ptr<RenderTexture> Create(int width, int height, std::string name = {});

  RenderTexture(PassKey key, std::shared_ptr<Texture2D> color, gl::Framebuffer framebuffer);
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  [[nodiscard]] int width() const noexcept { return colorTexture->width(); }
  [[nodiscard]] int height() const noexcept { return colorTexture->height(); }
  [[nodiscard]] glm::ivec2 size() const noexcept { return colorTexture->size(); }
  [[nodiscard]] const std::string& name() const noexcept { return colorTexture->name(); }
  /// The colour image (row 0 at the bottom), shared so materials and sprites can keep it.
  [[nodiscard]] const std::shared_ptr<Texture2D>& texture() const noexcept { return colorTexture; }
  /// Binds it as the draw target with a viewport covering it.
  void BindAsTarget() const noexcept;
  /// Reads the pixels back as RGBA, rows from the top.
  [[nodiscard]] Image ReadPixels() const;

 private:
  std::shared_ptr<Texture2D> colorTexture;
  gl::Framebuffer framebuffer;
};

}  // namespace engine
