/*
 * Holds vertices and triangle indices on the CPU and answers questions about them. The two lists
 * are set independently and not checked against each other on the way in, so whoever draws the
 * mesh calls IsWellFormed first, as MeshRenderer does.
 */
#include "engine/render/mesh.h"

#include <algorithm>

namespace engine {

Mesh Mesh::Quad(glm::vec2 min, glm::vec2 max, const glm::vec4& color) {
  Mesh quad;
  const SpriteVertex corners[] = {{{min.x, min.y, 0.0f}, {0.0f, 0.0f}, color},
                                  {{min.x, max.y, 0.0f}, {0.0f, 1.0f}, color},
                                  {{max.x, max.y, 0.0f}, {1.0f, 1.0f}, color},
                                  {{max.x, min.y, 0.0f}, {1.0f, 0.0f}, color}};
  // Both triangles share the diagonal from corner 0 (min) to corner 2 (max).
  const std::uint32_t triangles[] = {0, 1, 2, 2, 3, 0};
  quad.SetVertices(corners);
  quad.SetIndices(triangles);
  return quad;
}

void Mesh::SetVertices(std::span<const SpriteVertex> values) {
  meshVertices.assign(values.begin(), values.end());
}

void Mesh::SetPositions(std::span<const glm::vec3> positions) {
  if (positions.size() != meshVertices.size()) meshVertices.assign(positions.size(), SpriteVertex{});
  for (std::size_t i = 0; i < positions.size(); ++i) meshVertices[i].position = positions[i];
}

void Mesh::SetIndices(std::span<const std::uint32_t> values) {
  meshIndices.assign(values.begin(), values.end());
}

void Mesh::Clear() noexcept {
  meshVertices.clear();
  meshIndices.clear();
}

bool Mesh::IsWellFormed() const noexcept {
  // An empty index list passes, as 0 is a multiple of three.
  if (meshIndices.size() % 3 != 0) return false;
  return std::all_of(meshIndices.begin(), meshIndices.end(),
                     [count = meshVertices.size()](std::uint32_t index) { return index < count; });
}

glm::vec3 Mesh::BoundsMin() const noexcept {
  if (meshVertices.empty()) return glm::vec3(0.0f);
  // Starts from a real vertex, not from zero: for positions with x from 2 to 5, starting at zero
  // would give a minimum of 0.
  glm::vec3 lowest = meshVertices.front().position;
  for (const SpriteVertex& vertex : meshVertices) lowest = glm::min(lowest, vertex.position);
  return lowest;
}

glm::vec3 Mesh::BoundsMax() const noexcept {
  if (meshVertices.empty()) return glm::vec3(0.0f);
  glm::vec3 highest = meshVertices.front().position;
  for (const SpriteVertex& vertex : meshVertices) highest = glm::max(highest, vertex.position);
  return highest;
}

}  // namespace engine
