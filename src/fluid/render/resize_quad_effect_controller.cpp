#include "fluid/render/resize_quad_effect_controller.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/render_system.h"
#include "engine/render/shader.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

namespace dm {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr std::string_view kBackgroundCameraName = "0-BGCamera";
constexpr std::string_view kFieldCameraName = "2-FieldCamera";
constexpr std::string_view kFieldQuadName = "FieldQuad";
constexpr glm::vec3 kQuadPosition{0.0f, 0.0f, 10.0f};
constexpr std::array<std::uint32_t, 6> kQuadIndices{0, 1, 2, 2, 3, 0};
constexpr engine::ShaderProperty kBlobTexels = engine::Shader::PropertyId("_BlobTexels");
constexpr float kLookTexelsAcross = 128.0f;  // the liquid shader's own texel grid over the view
constexpr float kRefractingStyle = 1.0f;     // "_toon" values of the styles that read the background
constexpr float kRefractGlossyStyle = 4.0f;

}  // namespace

void ResizeQuadEffectController::Awake() {
  if (!instance) instance = this;
}

void ResizeQuadEffectController::Start() {
  RebuildRenderTexturesAll();
  RefreshView();
}

void ResizeQuadEffectController::Update() {
  engine::Camera* effect = cam.Get();
  if (!effect || !effect->targetTexture()) RebuildRenderTexturesAll();
  DrawBackgroundOnlyWhenRead();
}

// Only the refracting styles sample the background image; for the others the camera that redraws the
// whole scene into it every frame is switched off.
void ResizeQuadEffectController::DrawBackgroundOnlyWhenRead() {
  engine::Camera* background = backgroundView.Get();
  const engine::MeshRenderer* quadRenderer = QuadRenderer();
  if (!background || !quadRenderer || !quadRenderer->materialHandle()) return;
  const float style = quadRenderer->materialHandle()->GetFloat(kToonId);
  const bool refracting = style == kRefractingStyle || style == kRefractGlossyStyle;
  if (background->enabled() != refracting) background->SetEnabled(refracting);
}

// After every Update, so the quad is fitted to this frame's reports (the falling stream's leading edge
// included), then the bounds start afresh for the next frame.
void ResizeQuadEffectController::LateUpdate() {
  if (ResizeQuadEffectController* current = instance.Get()) {
    current->RebuildMesh();
    current->PrepareLiquidPasses();
  }
  resetMinMax();
}

void ResizeQuadEffectController::FindFieldQuad() {
  fieldView.Reset();
  fieldRenderer.Reset();
  const engine::Transform* parent = transform().parent();
  engine::Transform* rig = parent ? parent->parent() : nullptr;
  engine::Transform* fieldCamera = rig ? rig->Find(kFieldCameraName) : nullptr;
  if (!fieldCamera) return;
  fieldView = fieldCamera->gameObject().GetComponent<engine::Camera>();
  if (engine::Transform* fieldQuad = fieldCamera->Find(kFieldQuadName)) {
    fieldRenderer = fieldQuad->gameObject().GetComponent<engine::MeshRenderer>();
  }
}

// Runs after the spawners' values of this frame are in the liquid material and the mesh is fitted. A new
// build is looked up only when the look asks for another; the values are copied only when they changed.
void ResizeQuadEffectController::PrepareLiquidPasses() {
  engine::Material* liquid = liquidMaterial().get();
  engine::RenderSystem* render = world().render();
  if (!liquid || !render) return;
  engine::MeshRenderer* field = fieldRenderer.Get();
  engine::Material* fieldLook = field ? field->materialHandle().get() : nullptr;
  const bool twoSteps = fieldLook && fieldImage && fieldView;
  const LiquidVariant wanted =
      VariantFor(*liquid, twoSteps ? LiquidVariant::Pass::Surface : LiquidVariant::Pass::OnePass);
  if (wanted != surfaceVariant) {
    surfaceVariant = wanted;
    if (auto shader = LiquidShader(render->shaders(), wanted)) liquid->SetShader(std::move(shader));
    // The on-screen step writes premultiplied colour; the one-pass build writes straight alpha.
    liquid->SetBlendMode(twoSteps ? engine::BlendMode::Premultiplied : engine::BlendMode::Alpha);
    if (twoSteps) {
      LiquidVariant fieldVariant = wanted;
      fieldVariant.pass = LiquidVariant::Pass::Field;
      if (auto shader = LiquidShader(render->shaders(), fieldVariant))
        fieldLook->SetShader(std::move(shader));
    }
  }
  if (engine::Camera* fieldCamera = fieldView.Get(); fieldCamera && fieldCamera->enabled() != twoSteps) {
    fieldCamera->SetEnabled(twoSteps);
  }
  if (!twoSteps) return;
  if (liquid->revision() != copiedRevision) {
    fieldLook->CopyValuesFrom(*liquid);
    copiedRevision = liquid->revision();
  }
  // The same quad over the same view: the field is made exactly where the screen quad reads it.
  field->transform().SetPosition(kQuadPosition);
  field->transform().SetLocalScale(glm::vec3(1.0f));
  if (field->mesh() != mesh) field->SetMesh(mesh);
}

void ResizeQuadEffectController::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

// Without a quad, the scene is searched (and the fault logged) once, not for every particle of every frame;
// a quad made later makes itself the instance when it wakes.
void ResizeQuadEffectController::setMinMaxParticlePosition(glm::vec3 position, float particleRadius) {
  if (!instance) {
    const engine::World* current = &engine::World::Current();
    if (searchedWithoutQuad != current) {
      searchedWithoutQuad = current;
      RebuildTextures(-1);
    }
  }
  ResizeQuadEffectController* quad = instance.Get();
  if (!quad) return;  // no quad in the scene: nothing to fit
  quad->minX = std::min(quad->minX, position.x);
  quad->minY = std::min(quad->minY, position.y);
  quad->maxX = std::max(quad->maxX, position.x);
  quad->maxY = std::max(quad->maxY, position.y);
  const bool changed = quad->minX != quad->lminX || quad->minY != quad->lminY || quad->maxX != quad->lmaxX ||
                       quad->maxY != quad->lmaxY;
  if (!changed) return;
  quad->cullingRect = {quad->minX, quad->minY, quad->maxX, quad->maxY};
  quad->lminX = quad->minX;
  quad->lminY = quad->minY;
  quad->lmaxX = quad->maxX;
  quad->lmaxY = quad->maxY;
  quad->radius = particleRadius;
}

void ResizeQuadEffectController::RebuildTextures(int flip) {
  std::vector<ResizeQuadEffectController*> quads;
  engine::World::Current().FindObjectsOfType(quads);
  if (quads.empty()) {
    if (!instance) engine::log::Error("fluid", "no EffectQuad in the scene; the liquid cannot be drawn");
    return;
  }
  for (std::size_t i = 1; i < quads.size(); ++i) engine::World::Current().Destroy(quads[i]->gameObject());
  ResizeQuadEffectController& kept = *quads.front();
  instance = kept;
  if (flip == 1) kept.FlipTexture = true;
  if (flip == 0) kept.FlipTexture = false;
  kept.RebuildRenderTexturesAll();
}

void ResizeQuadEffectController::RebuildRenderTexturesAll() {
  if (sampleSize <= 0) {
    // Every frame retries while the effect camera has no image; one line is enough to fix the template.
    if (!reportedBadSampleSize) engine::log::Error("fluid", "Sample tex is size 0");
    reportedBadSampleSize = true;
    return;
  }
  const engine::Camera* main = engine::Camera::Main();
  if (!main) {
    engine::log::Error("fluid", "no main camera to take the liquid image's shape from; add one first");
    return;
  }
  const glm::ivec2 screen = main->pixelSize();
  const int width = sampleSize;
  const int height = static_cast<int>(static_cast<float>(screen.y) / static_cast<float>(screen.x) *
                                      static_cast<float>(sampleSize));

  engine::Transform* parent = transform().parent();
  effectCamera = parent ? &parent->gameObject() : nullptr;
  backgroundCamera = nullptr;
  if (parent && parent->parent()) {
    if (engine::Transform* sibling = parent->parent()->Find(kBackgroundCameraName)) {
      backgroundCamera = &sibling->gameObject();
    }
  }
  engine::MeshRenderer* quadRenderer = QuadRenderer();
  engine::Material* material = quadRenderer ? quadRenderer->materialHandle().get() : nullptr;

  backgroundImage.reset();
  backgroundView.Reset();
  if (engine::Camera* background =
          backgroundCamera ? backgroundCamera->GetComponent<engine::Camera>() : nullptr) {
    backgroundView = *background;
    backgroundImage = engine::RenderTexture::Create(width, height, "LiquidBackground");
    background->SetTargetTexture(backgroundImage);
    if (material && backgroundImage) material->SetTexture(kBackgroundTexId, backgroundImage->texture());
  }
  FindFieldQuad();
  fieldImage.reset();
  if (engine::Camera* field = fieldView.Get()) {
    const int scale = std::max(fieldScale, 1);
    fieldImage = engine::RenderTexture::Create(width * scale, height * scale, "LiquidField");
    field->SetTargetTexture(fieldImage);
    if (material && fieldImage) material->SetTexture(kFieldTexId, fieldImage->texture());
  }
  surfaceVariant.style = -2;  // the images changed: choose the builds again
  effectImage = engine::RenderTexture::Create(width, height, "LiquidEffect");
  if (engine::Camera* effect = effectCamera ? effectCamera->GetComponent<engine::Camera>() : nullptr) {
    effect->SetTargetTexture(effectImage);
  }
  if (material && effectImage) {
    material->SetTexture(kMainTexId, effectImage->texture());
    material->SetTexture(kEffectTexId, effectImage->texture());
  }
  // The image is only upside down on a player this desktop build never runs as.
  if (material) material->SetFloat(kFlipTexId, 0.0f);
}

void ResizeQuadEffectController::resetMinMax() noexcept {
  minX = kInfinity;
  minY = kInfinity;
  maxX = -kInfinity;
  maxY = -kInfinity;
}

void ResizeQuadEffectController::AboutToRebuildAll() {
  if (engine::Camera* effect = effectCamera ? effectCamera->GetComponent<engine::Camera>() : nullptr) {
    effect->SetTargetTexture(nullptr);
  }
}

void ResizeQuadEffectController::SetSorting(int order) {
  if (engine::MeshRenderer* quadRenderer = QuadRenderer()) quadRenderer->SetSortingOrder(order);
}

int ResizeQuadEffectController::getSampleSize(int steps) noexcept {
  int pixels = 32;
  for (int i = 0; i < steps && pixels < (1 << 24); ++i) pixels *= 2;
  return pixels;
}

void ResizeQuadEffectController::RefreshView() {
  if (!effectCamera) {
    engine::Transform* parent = transform().parent();
    effectCamera = parent ? &parent->gameObject() : nullptr;
  }
  cam = effectCamera ? effectCamera->GetComponent<engine::Camera>() : nullptr;
  if (const engine::Camera* view = cam.Get()) {
    pos = view->ViewportToWorldPoint({0.0f, 0.0f, view->nearClipPlane()});
    size = view->ViewportToWorldPoint({1.0f, 1.0f, view->nearClipPlane()});
  }
}

engine::MeshRenderer* ResizeQuadEffectController::QuadRenderer() {
  if (!meshFilter) meshFilter = gameObject().GetComponent<engine::MeshRenderer>();
  return meshFilter.Get();
}

const std::shared_ptr<engine::Material>& ResizeQuadEffectController::liquidMaterial() {
  static const std::shared_ptr<engine::Material> kNone;
  const engine::MeshRenderer* quadRenderer = QuadRenderer();
  return quadRenderer ? quadRenderer->materialHandle() : kNone;
}

void ResizeQuadEffectController::RebuildMesh() {
  if (!mesh) mesh = std::make_shared<engine::Mesh>();
  mesh->Clear();
  // Placed first so the local corners below are those of the final placement.
  transform().SetPosition(kQuadPosition);
  transform().SetLocalScale(glm::vec3(1.0f));

  const engine::Transform& placement = transform();
  p1 = placement.InverseTransformPoint({cullingRect.x, cullingRect.y, 0.0f}) +
       glm::vec3(-radius, -radius, 0.0f);
  p2 = placement.InverseTransformPoint({cullingRect.x, cullingRect.w, 0.0f}) +
       glm::vec3(-radius, radius, 0.0f);
  p3 =
      placement.InverseTransformPoint({cullingRect.z, cullingRect.w, 0.0f}) + glm::vec3(radius, radius, 0.0f);
  p4 = placement.InverseTransformPoint({cullingRect.z, cullingRect.y, 0.0f}) +
       glm::vec3(radius, -radius, 0.0f);

  RefreshView();
  // A particle's blob in the surface shader's look texels: its smoothing follows the blob, so a drink that
  // shrinks with its cup is not smoothed into a halo wider than its glass.
  const float viewWidth = size.x - pos.x;
  if (engine::Material* material = liquidMaterial().get(); material && viewWidth > 0.0f && radius > 0.0f) {
    material->SetFloat(kBlobTexels, radius * kLookTexelsAcross / viewWidth);
  }
  p1.x = std::clamp(p1.x, pos.x, size.x);
  p2.x = std::clamp(p2.x, pos.x, size.x);
  p1.y = std::max(p1.y, pos.y);
  p4.y = std::max(p4.y, pos.y);
  p2.y = std::min(p2.y, size.y);
  p3.y = std::min(p3.y, size.y);
  p3.x = std::min(p3.x, size.x);
  p4.x = std::min(p4.x, size.x);

  // Each corner samples the effect image where the effect camera saw that point.
  const engine::Camera* view = cam.Get();
  std::array<engine::SpriteVertex, 4> vertices;
  const std::array<glm::vec3, 4> localCorners{p1, p2, p3, p4};
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const glm::vec3 world = placement.TransformPoint(localCorners[i]);
    const glm::vec3 viewport = view ? view->WorldToViewportPoint(world) : glm::vec3(0.0f);
    vertices[i] = {localCorners[i], glm::vec2(viewport), glm::vec4(1.0f)};
  }
  mesh->SetVertices(vertices);
  mesh->SetIndices(kQuadIndices);
  if (engine::MeshRenderer* quadRenderer = QuadRenderer(); quadRenderer && quadRenderer->mesh() != mesh) {
    quadRenderer->SetMesh(mesh);
  }
}

}  // namespace dm
