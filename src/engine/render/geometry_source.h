#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/sprite_vertex.h"

namespace engine {

class Material;
class RenderSystem;
class Texture2D;

/// Anything drawn through the one sprite pipeline: sprites, meshes, text labels, trails, particles.
/// The render system sorts sources by sorting order, then depth (far first), then registration order,
/// and merges neighbours with the same texture, material and blend mode into one draw call.
/// A source joins with RenderSystem::Add and leaves with RenderSystem::Remove (or when destroyed).
class GeometrySource {
 public:
  GeometrySource() = default;
  GeometrySource(const GeometrySource&) = delete;
  GeometrySource& operator=(const GeometrySource&) = delete;
  /// Leaves the render system it is still registered with.
  virtual ~GeometrySource();

  /// Lower orders draw first.
  [[nodiscard]] virtual int sortingOrder() const noexcept = 0;
  /// World z; among equal orders, larger z (farther from the camera) draws first.
  [[nodiscard]] virtual float sortingDepth() const noexcept = 0;
  /// Layer 0..31 tested against each camera's culling mask.
  [[nodiscard]] virtual int renderLayer() const noexcept = 0;
  /// Texture bound at unit 0 ("_MainTex"); null draws with plain white.
  [[nodiscard]] virtual const Texture2D* texture() const noexcept = 0;
  /// Material whose shader and values draw this; null uses the pipeline's sprite shader.
  [[nodiscard]] virtual const Material* material() const noexcept { return nullptr; }
  [[nodiscard]] virtual BlendMode blendMode() const noexcept { return BlendMode::Alpha; }
  /// Appends this frame's triangles in world space. Both lists arrive empty; indices count from 0 and
  /// refer to the vertices appended here. Append nothing to be skipped this frame. Runs while the frame is
  /// drawn: it must not enable, disable or destroy anything.
  virtual void AppendGeometry(std::vector<SpriteVertex>& vertices, std::vector<std::uint32_t>& indices) = 0;

  /// Whether a render system currently draws this source.
  [[nodiscard]] bool IsRegistered() const noexcept { return registry != nullptr; }

 protected:
  /// Leaves the render system, if registered; safe to call at any time.
  void LeaveRenderSystem() noexcept;

 private:
  friend class RenderSystem;
  RenderSystem* registry = nullptr;
  std::size_t registrySlot = 0;
  std::uint64_t registrationSerial = 0;
};

}  // namespace engine
