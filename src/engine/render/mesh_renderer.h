#pragma once

#include <memory>

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

/// Draws a mesh at its object's transform through its material; the material's "_MainTex" is the texture.
class MeshRenderer : public Renderer {
 public:
  [[nodiscard]] const std::shared_ptr<Mesh>& mesh() const noexcept { return shownMesh; }
  /// Null draws nothing; the mesh may be changed in place between frames.
  void SetMesh(std::shared_ptr<Mesh> value) noexcept {
    shownMesh = std::move(value);
    reportedBadMesh = false;
  }

  [[nodiscard]] const Texture2D* texture() const noexcept override;
  void AppendGeometry(std::vector<SpriteVertex>& vertices, std::vector<std::uint32_t>& indices) override;

 private:
  std::shared_ptr<Mesh> shownMesh;
  bool reportedBadMesh = false;
};

}  // namespace engine
