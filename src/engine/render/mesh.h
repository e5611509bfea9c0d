#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/sprite_vertex.h"

namespace engine {

/// Triangles in an object's local space, drawn by a MeshRenderer through the sprite pipeline.
class Mesh {
 public:
  /// Two triangles spanning min..max at z 0, uv (0,0) at min and (1,1) at max (render textures show upright).
  [[nodiscard]] static Mesh Quad(glm::vec2 min, glm::vec2 max, const glm::vec4& color = glm::vec4(1.0f));

  void SetVertices(std::span<const SpriteVertex> values);
  /// Replaces positions only; uv and colour are kept when the count is unchanged, else uv 0 and white.
  void SetPositions(std::span<const glm::vec3> positions);
  /// Three indices per triangle into the vertices.
  void SetIndices(std::span<const std::uint32_t> values);
  /// Removes every vertex and index, keeping the storage.
  void Clear() noexcept;

  [[nodiscard]] std::span<const SpriteVertex> vertices() const noexcept { return meshVertices; }
  [[nodiscard]] std::span<const std::uint32_t> indices() const noexcept { return meshIndices; }
  /// True when the index count is a multiple of three and every index names a vertex.
  [[nodiscard]] bool IsWellFormed() const noexcept;
  /// Lower and upper corners of the box around the positions; zero for an empty mesh.
  [[nodiscard]] glm::vec3 BoundsMin() const noexcept;
  [[nodiscard]] glm::vec3 BoundsMax() const noexcept;  ///< see BoundsMin

 private:
  std::vector<SpriteVertex> meshVertices;
  std::vector<std::uint32_t> meshIndices;
};

}  // namespace engine
