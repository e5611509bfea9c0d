/*
 * Turns the mesh into world-space vertices and indices appended to the caller's buffers. Nothing
 * is appended for a missing, index-free or malformed mesh.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine {

const Texture2D* MeshRenderer::texture() const noexcept {
  const Material* shown = material();
  return shown ? shown->mainTexture() : nullptr;
}

void MeshRenderer::AppendGeometry(std::vector<SpriteVertex>& vertices, std::vector<std::uint32_t>& indices) {
  if (!shownMesh || shownMesh->indices().empty()) return;
  if (!shownMesh->IsWellFormed()) {
    // Logged once rather than on each call; SetMesh clears the flag.
    if (!reportedBadMesh) {
      log::Error("render", "mesh on '{}' has indices past its {} vertices or a partial triangle; not drawn",
                 gameObject().Name(), shownMesh->vertices().size());
      reportedBadMesh = true;
    }
    return;
  }
  const glm::mat4 toWorld = transform().LocalToWorldMatrix();
  for (const SpriteVertex& local : shownMesh->vertices()) {
    vertices.push_back({glm::vec3(toWorld * glm::vec4(local.position, 1.0f)), local.uv, local.color});
  }
  // The indices still count from this mesh's own first vertex, not from the start of `vertices`.
  indices.insert(indices.end(), shownMesh->indices().begin(), shownMesh->indices().end());
}

}  // namespace engine
