#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/geometry_source.h"
#include "engine/render/gl_objects.h"
#include "engine/render/shader.h"
#include "engine/render/sprite_vertex.h"
#include "engine/render/stream_buffer.h"
#include "engine/render/texture_2d.h"

namespace engine {

class Material;

/// Counts of what the pipeline sent to the GPU.
struct RenderStats {
  int drawCalls = 0;
  std::size_t vertices = 0;
  std::size_t triangles = 0;
  int cameras = 0;
  std::size_t points = 0;
};

/// What one view's draw needs besides its geometry.
struct BatchView {
  glm::mat4 viewProjection{1.0f};
  glm::vec2 targetSize{1.0f};
  float time = 0.0f;
};

/// The one batched sprite pipeline: collects sources in draw order, merges neighbours that share a texture,
/// material and blend mode, and draws each run with one call from buffers streamed into at rising offsets.
class SpriteBatch {
 public:
  /// `spriteShader` draws sources without a material; without it those sources are skipped.
  explicit SpriteBatch(std::shared_ptr<const Shader> spriteShader);
  SpriteBatch(const SpriteBatch&) = delete;
  SpriteBatch& operator=(const SpriteBatch&) = delete;

  /// Forgets what was added, keeping every buffer's storage.
  void Begin() noexcept;
  /// Begin for a draw into `view`: with the view known, the square quads of materials with a point variant
  /// are added as one point each (see Material::SetPointVariant). Flush with the same view.
  void Begin(const BatchView& view) noexcept;
  /// Appends the source's triangles after everything added since Begin.
  void Add(GeometrySource& source);
  /// Uploads what was added and draws it into the bound target; adds to `stats`.
  void Flush(const BatchView& view, RenderStats& stats);
  /// How many times the GPU buffers got new storage since construction (both buffers, first ones included).
  [[nodiscard]] int bufferStorageCount() const noexcept {
    return vertexBuffer.storageCount() + indexBuffer.storageCount();
  }

 private:
  struct Batch {
    const Texture2D* texture = nullptr;
    const Material* material = nullptr;
    BlendMode blend = BlendMode::Alpha;
    bool points = false;
    float largestPoint = 0.0f;  // pixels, for points
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
  };

  /// The point a square quad of `sourceVertices` becomes in the view, or false when it must stay a quad.
  [[nodiscard]] bool AsPoint(SpriteVertex& point) const noexcept;
  void Append(const Texture2D* texture, const Material* material, BlendMode blend, bool points, float size);
  void DrawPoints(const Shader& shader, const Batch& batch, const BatchView& view,
                  std::size_t byteOffset) const;

  /// Uploads the frame's lists and points the vertex layout at them; returns the index bytes' offset.
  [[nodiscard]] std::size_t Upload();
  void BindShader(const Shader& shader, const BatchView& view) const noexcept;

  std::shared_ptr<const Shader> defaultShader;
  std::shared_ptr<Texture2D> whiteTexture;
  gl::VertexArray vertexArray;
  StreamBuffer vertexBuffer;
  StreamBuffer indexBuffer;
  std::vector<SpriteVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<SpriteVertex> sourceVertices;  // one source's output, before it joins the frame's lists
  std::vector<std::uint32_t> sourceIndices;
  std::vector<Batch> batches;
  BatchView pointView;         // the view points are sized for
  bool pointsAllowed = false;  // Begin was told the view
  float largestPointSize = 1.0f;
};

}  // namespace engine
