#pragma once

#include <cstdint>
#include <limits>
#include <memory>

#include <glm/glm.hpp>

#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "fluid/render/liquid_variants.h"

namespace dm {

/// The liquid's render quad ("EffectQuad", a child of the effect camera): makes the low-resolution effect
/// and background images, hands them to its material, and each frame fits a screen quad around the
/// particles that reported since the last frame, plus one report radius, inside the view.
/// Needs a MeshRenderer on the same object; the liquid material is that renderer's material.
/// With a field camera ("2-FieldCamera" beside the effect camera, its child "FieldQuad" carrying a
/// MeshRenderer) the liquid is drawn in two steps: the field quad smooths the effect image into the field
/// image at the effect image's size, and the screen quad reads that image once per pixel. Each frame the
/// quad picks the shader builds the material's values need (style, one spawner or several) and hands
/// those values on to the field quad's material. Without a field camera the screen quad does both steps.
class ResizeQuadEffectController : public engine::Component {
 public:
  /// x, y, z, w: min x, min y, max x, max y in world units.
  using BoundsRect = glm::vec4;

  static constexpr engine::ShaderProperty kMainTexId = engine::Shader::PropertyId("_MainTex");
  static constexpr engine::ShaderProperty kEffectTexId = engine::Shader::PropertyId("_EffectTex");
  static constexpr engine::ShaderProperty kBackgroundTexId = engine::Shader::PropertyId("_BackgroundTex");
  static constexpr engine::ShaderProperty kFlipTexId = engine::Shader::PropertyId("_FlipTex");
  static constexpr engine::ShaderProperty kToonId = engine::Shader::PropertyId("_toon");
  static constexpr engine::ShaderProperty kFieldTexId = engine::Shader::PropertyId("_FieldTex");

  bool FlipTexture = false;                      ///< flip the effect image (only on a player that needs it)
  int sorting = 0;                               ///< kept for templates; the renderer's order is what counts
  BoundsRect cullingRect{0.0f};                  ///< bounds of the particles reported since the last reset
  engine::Ref<engine::GameObject> effectCamera;  ///< the quad's parent
  engine::Ref<engine::GameObject> backgroundCamera;  ///< "0-BGCamera" beside the effect camera, if any
  /// Running bounds since the last reset.
  float minX = std::numeric_limits<float>::infinity(), minY = std::numeric_limits<float>::infinity();
  float maxX = -std::numeric_limits<float>::infinity(), maxY = -std::numeric_limits<float>::infinity();
  /// Running bounds last copied out; they start reset too, so the very first report always counts.
  float lminX = std::numeric_limits<float>::infinity(), lminY = std::numeric_limits<float>::infinity();
  float lmaxX = -std::numeric_limits<float>::infinity(), lmaxY = -std::numeric_limits<float>::infinity();
  float radius = 0.0f;   ///< report radius given with the last change of bounds
  int sampleSize = 128;  ///< effect image width in pixels; above 0
  /// The field image (the smoothed liquid the screen quad shows) is this many times the effect image on
  /// each side, at least 1: the smoothing spreads over a few effect texels, so the particles can be
  /// splatted coarser than the outline is drawn.
  int fieldScale = 1;
  engine::Ref<engine::Camera> cam;     ///< the effect camera's camera
  glm::vec3 pos{0.0f};                 ///< world lower-left corner of the effect camera's view
  glm::vec3 size{0.0f};                ///< world upper-right corner of the effect camera's view
  std::shared_ptr<engine::Mesh> mesh;  ///< the quad, made on the first rebuild
  glm::vec3 p1{0.0f};                  ///< quad corner in local space: lower-left
  glm::vec3 p2{0.0f};                  ///< upper-left
  glm::vec3 p3{0.0f};                  ///< upper-right
  glm::vec3 p4{0.0f};                  ///< lower-right

  /// The single render quad, or null.
  [[nodiscard]] static ResizeQuadEffectController* Existing() noexcept { return instance.Get(); }

  /// A visible particle at `position` with report radius `particleRadius` widens this frame's bounds.
  static void setMinMaxParticlePosition(glm::vec3 position, float particleRadius);
  /// Keeps only the first quad in the world (the others' objects are destroyed at the end of the frame),
  /// sets its FlipTexture (1 on, 0 off, other values leave it) and rebuilds its images.
  static void RebuildTextures(int flip);

  /// Makes the effect and background images and connects them to the cameras and the material;
  /// logs "Sample tex is size 0" and makes nothing when sampleSize is not above 0.
  void RebuildRenderTexturesAll();
  /// Fits the quad mesh around cullingRect plus radius, clamped to the effect camera's view.
  void RebuildMesh();
  /// Running bounds back to (+inf, +inf, -inf, -inf).
  void resetMinMax() noexcept;
  /// The effect camera stops drawing into a texture (the next frame update makes new images).
  void AboutToRebuildAll();
  /// Sets the quad renderer's sorting order.
  void SetSorting(int order);
  /// 32 doubled `steps` times; 32 for steps of 0 or less.
  [[nodiscard]] static int getSampleSize(int steps) noexcept;
  /// Does nothing: the sample size is a template value.
  void LoadSampleSize() noexcept {}

  /// The liquid material on the quad's renderer, null without one.
  [[nodiscard]] const std::shared_ptr<engine::Material>& liquidMaterial();

  /// The effect image the particles are drawn into, null before the first rebuild.
  [[nodiscard]] const std::shared_ptr<engine::RenderTexture>& effectTexture() const noexcept {
    return effectImage;
  }
  /// The field image the field quad draws, null without a field camera.
  [[nodiscard]] const std::shared_ptr<engine::RenderTexture>& fieldTexture() const noexcept {
    return fieldImage;
  }
  /// The background image, null without a background camera.
  [[nodiscard]] const std::shared_ptr<engine::RenderTexture>& backgroundTexture() const noexcept {
    return backgroundImage;
  }

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void RefreshView();
  [[nodiscard]] engine::MeshRenderer* QuadRenderer();
  void DrawBackgroundOnlyWhenRead();
  void FindFieldQuad();
  void PrepareLiquidPasses();

  inline static engine::Ref<ResizeQuadEffectController> instance;    // weak: clears itself when destroyed
  inline static const engine::World* searchedWithoutQuad = nullptr;  // the world last searched for a quad
  std::shared_ptr<engine::RenderTexture> effectImage;
  std::shared_ptr<engine::RenderTexture> backgroundImage;
  std::shared_ptr<engine::RenderTexture> fieldImage;
  engine::Ref<engine::Camera> fieldView;            // the field camera's camera, while there is one
  engine::Ref<engine::MeshRenderer> fieldRenderer;  // the field quad's renderer
  LiquidVariant surfaceVariant{LiquidVariant::Pass::OnePass, -2, false};  // -2: none chosen yet
  std::uint64_t copiedRevision = ~std::uint64_t{0};  // the liquid material's values the field quad holds
  engine::Ref<engine::MeshRenderer> meshFilter;
  engine::Ref<engine::Camera> backgroundView;  // the background camera's camera, while there is one
  bool reportedBadSampleSize = false;
};

}  // namespace dm
