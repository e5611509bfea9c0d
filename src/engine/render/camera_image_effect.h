#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/render/render_texture.h"
#include "engine/scene/component.h"

namespace engine {

class Material;
class SpriteBatch;
struct RenderStats;

/// The target an image effect writes its camera's final picture into, bound while OnRenderImage runs.
class ImageDestination {
 public:
  /// Draws `image` over the whole target, alpha-blended over what is there: through `material` when given
  /// (the image is then its "_MainTex"), else as it is.
  void Blit(const Texture2D& image, const Material* material = nullptr) const;
  [[nodiscard]] glm::ivec2 size() const noexcept { return pixels; }

 private:
  friend class RenderSystem;
  ImageDestination(SpriteBatch& drawer, RenderStats& counts, glm::ivec2 size, float seconds) noexcept
      : batch(drawer), stats(counts), pixels(size), time(seconds) {}

  SpriteBatch& batch;
  RenderStats& stats;
  glm::ivec2 pixels;
  float time;
};

/// A post-effect of the camera on the same object: while it is enabled, the camera renders into an image of
/// its target's size, and OnRenderImage draws the final picture into the camera's own target.
/// Add it after the camera.
class CameraImageEffect : public Component {
 public:
  void Awake() override;
  /// `source` holds what the camera drew this frame; `destination` is the camera's target, already bound
  /// and not cleared.
  virtual void OnRenderImage(const RenderTexture& source, const ImageDestination& destination) = 0;

 private:
  friend class RenderSystem;
  std::shared_ptr<RenderTexture> sourceImage;  // kept while the target's size holds
};

}  // namespace engine
