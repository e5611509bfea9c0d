/*
 * Draws one image over a whole render target and links an image effect to its camera. Blit wraps
 * the image in a temporary quad and sends it through the same sprite batch interface that other
 * geometry sources use, while Awake stores the effect on the camera found on the same object.
 */
#include "engine/render/camera_image_effect.h"

#include <array>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/geometry_source.h"
#include "engine/render/sprite_batch.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

/// The whole target in clip space, drawn with an identity view.
class FullTargetQuad final : public GeometrySource {
 public:
  FullTargetQuad(const Texture2D& shown, const Material* material) : image(shown), look(material) {}

  int sortingOrder() const noexcept override { return 0; }
  float sortingDepth() const noexcept override { return 0.0f; }
  int renderLayer() const noexcept override { return 0; }
  const Texture2D* texture() const noexcept override { return &image; }
  const Material* material() const noexcept override { return look; }
  // The corners are already in clip space, from -1 to 1, and texture coordinates run 0 to 1 from
  // the lower left, so the image fills the target at any size.
  void AppendGeometry(std::vector<SpriteVertex>& vertices, std::vector<std::uint32_t>& indices) override {
    constexpr glm::vec4 kWhite{1.0f};
    vertices.push_back({{-1.0f, -1.0f, 0.0f}, {0.0f, 0.0f}, kWhite});
    vertices.push_back({{-1.0f, 1.0f, 0.0f}, {0.0f, 1.0f}, kWhite});
    vertices.push_back({{1.0f, 1.0f, 0.0f}, {1.0f, 1.0f}, kWhite});
    vertices.push_back({{1.0f, -1.0f, 0.0f}, {1.0f, 0.0f}, kWhite});
    for (std::uint32_t index : {0u, 1u, 2u, 2u, 3u, 0u}) indices.push_back(index);
  }

 private:
  // Held by reference, so the image must outlive the quad; Blit flushes before its quad goes out
  // of scope.
  const Texture2D& image;
  const Material* look;
};

}  // namespace

void ImageDestination::Blit(const Texture2D& image, const Material* material) const {
  FullTargetQuad quad(image, material);
  batch.Begin();
  batch.Add(quad);
  batch.Flush(BatchView{glm::mat4(1.0f), glm::vec2(pixels), time}, stats);
}

void CameraImageEffect::Awake() {
  Camera* camera = gameObject().GetComponent<Camera>();
  if (!camera) {
    log::Error("render", "an image effect needs a camera on its object; add the camera first");
    return;
  }
  camera->imageEffect = *this;
}

}  // namespace engine
