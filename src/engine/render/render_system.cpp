/*
 * Keeps the registered geometry sources and cameras of a world and draws them each frame.
 * BeginFrame samples the window size, then Render visits the cameras by depth, and DrawCamera
 * collects, sorts and batches what each one sees. Sources and cameras point back to their
 * registry, and Add, Remove and the destructor keep both sides in step. A shared serial number
 * records registration order and settles ties in sorting.
 */
#include "engine/render/render_system.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/camera_image_effect.h"
#include "engine/render/geometry_source.h"
#include "engine/render/gl_window.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

// The batch takes its shader from shaderLibrary, so the library member must be constructed before
// it.
RenderSystem::RenderSystem(World& owner, GlWindow& window, const std::filesystem::path& assetsFolder)
    : world(owner),
      targetWindow(window),
      shaderLibrary(assetsFolder / "shaders"),
      spriteRegistry(assetsFolder / "Sprites"),
      batch(shaderLibrary.Get("sprite")),
      screenSize(window.DrawableSize()) {
  sources.reserve(1024);
  drawItems.reserve(1024);
  world.AddSystem(*this);
  world.services().Attach(*this);
  // Picks up renderers and cameras that were already enabled before this system existed.
  AdoptEnabled();
}

RenderSystem::~RenderSystem() {
  // Clears the back pointers, so that objects outliving the system do not point at a destroyed
  // registry.
  for (GeometrySource* source : sources) source->registry = nullptr;
  for (Camera* camera : cameras) camera->registry = nullptr;
  world.services().Detach(*this);
  world.RemoveSystem(*this);
}

void RenderSystem::AdoptEnabled() {
  std::vector<Renderer*> renderers;
  world.FindObjectsOfType(renderers);
  for (Renderer* renderer : renderers) {
    if (renderer->isActiveAndEnabled()) Add(*renderer);
  }
  std::vector<Camera*> found;
  world.FindObjectsOfType(found);
  for (Camera* camera : found) {
    if (camera->isActiveAndEnabled()) Add(*camera);
  }
}

void RenderSystem::Add(GeometrySource& source) {
  // A source belongs to one registry at a time; adding it again to the same one gives it a new
  // slot and serial.
  if (source.registry) source.registry->Remove(source);
  source.registry = this;
  source.registrySlot = sources.size();
  source.registrationSerial = nextSerial++;
  sources.push_back(&source);
}

void RenderSystem::Remove(GeometrySource& source) noexcept {
  if (source.registry != this) return;
  // The last source fills the gap, so removal needs no search: taking A from A, B, C leaves C, B,
  // with C now at slot 0. This breaks registration order, which is why drawing sorts by serial.
  GeometrySource* moved = sources.back();
  sources[source.registrySlot] = moved;
  moved->registrySlot = source.registrySlot;
  sources.pop_back();
  source.registry = nullptr;
}

void RenderSystem::Add(Camera& camera) {
  if (camera.registry) camera.registry->Remove(camera);
  camera.registry = this;
  camera.registrationSerial = nextSerial++;
  cameras.push_back(&camera);
}

void RenderSystem::Remove(Camera& camera) noexcept {
  if (camera.registry != this) return;
  // Unlike the removal of sources, this keeps the remaining cameras in registration order, so
  // MainCamera finds the earliest flagged one first.
  std::erase(cameras, &camera);
  camera.registry = nullptr;
}

Camera* RenderSystem::MainCamera() const noexcept {
  for (Camera* camera : cameras) {
    if (camera->isMain()) return camera;
  }
  Camera* tagged = nullptr;
  for (Camera* camera : cameras) {
    const bool earlier = !tagged || camera->registrationSerial < tagged->registrationSerial;
    if (camera->gameObject().CompareTag(Camera::kMainCameraTag) && earlier) tagged = camera;
  }
  return tagged;
}

// One material per shader name, so everyone asking for that name shares its values. A shader that
// is not found gives null and is not remembered, so the next call asks the library again.
std::shared_ptr<Material> RenderSystem::SharedMaterial(std::string_view shaderName) {
  for (const std::shared_ptr<Material>& material : sharedMaterials) {
    if (material->name() == shaderName) return material;
  }
  std::shared_ptr<Shader> shader = shaderLibrary.Get(shaderName);
  if (!shader) return nullptr;
  return sharedMaterials.emplace_back(std::make_shared<Material>(std::move(shader), std::string(shaderName)));
}

void RenderSystem::BeginFrame() {
  screenSize = targetWindow.DrawableSize();
}

void RenderSystem::Render() {
  // Reset once per frame; the cameras then add to the same counters.
  stats = {};
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);

  // Sorted in a copy, which leaves `cameras` in registration order.
  cameraOrder.assign(cameras.begin(), cameras.end());
  std::sort(cameraOrder.begin(), cameraOrder.end(), [](const Camera* a, const Camera* b) {
    if (a->depth() != b->depth()) return a->depth() < b->depth();
    return a->registrationSerial < b->registrationSerial;
  });
  for (const Camera* camera : cameraOrder) DrawCamera(*camera);
  // The last camera may have drawn into a texture, so the window is made the target again.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, screenSize.x, screenSize.y);
}

namespace {

void BindTarget(const RenderTexture* target, glm::ivec2 size) {
  if (target) {
    target->BindAsTarget();
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size.x, size.y);
  }
}

}  // namespace

// The image an enabled effect on `camera` gets the camera's picture in; remade only when the size changes.
RenderTexture* RenderSystem::EffectSource(const Camera& camera, glm::ivec2 size) {
  CameraImageEffect* effect = camera.imageEffect.Get();
  if (!effect || !effect->isActiveAndEnabled()) return nullptr;
  // Also true when a camera's target changes size, for example when the window goes from 800 x 600
  // to 1024 x 768.
  if (!effect->sourceImage || effect->sourceImage->size() != size) {
    effect->sourceImage = RenderTexture::Create(size.x, size.y, "CameraEffectSource");
  }
  return effect->sourceImage.get();
}

void RenderSystem::DrawCamera(const Camera& camera) {
  const std::shared_ptr<RenderTexture>& target = camera.targetTexture();
  const glm::ivec2 targetSize = target ? target->size() : screenSize;
  RenderTexture* effectSource = EffectSource(camera, targetSize);
  // With an effect, the scene goes into the effect's image first and reaches the real target only
  // through OnRenderImage below.
  BindTarget(effectSource ? effectSource : target.get(), targetSize);
  if (camera.clearFlags() == CameraClear::SolidColor) {
    const glm::vec4& background = camera.backgroundColor();
    glClearColor(background.r, background.g, background.b, background.a);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  ++stats.cameras;

  drawItems.clear();
  for (GeometrySource* source : sources) {
    if (!camera.Sees(source->renderLayer())) continue;
    drawItems.push_back({source, source->sortingOrder(), source->sortingDepth(), source->registrationSerial});
  }
  // Lower sorting order draws first, then greater depth, then earlier registration. With order
  // equal, depth 5 is drawn before depth 2, which ends up on top. The serial keeps ties from
  // changing places between frames, as std::sort is not stable.
  std::sort(drawItems.begin(), drawItems.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.serial < b.serial;
  });

  const BatchView view{camera.ViewProjectionMatrix(), glm::vec2(targetSize),
                       static_cast<float>(world.time().time)};
  batch.Begin(view);
  for (const DrawItem& item : drawItems) batch.Add(*item.source);
  // Must come before the effect runs, so that what the batch still holds is part of the image the
  // effect reads.
  batch.Flush(view, stats);

  if (!effectSource) return;
  // Switches from the effect's source image to the real target before the effect draws, so it does
  // not write into the picture it reads.
  BindTarget(target.get(), targetSize);
  camera.imageEffect.Get()->OnRenderImage(*effectSource,
                                          ImageDestination(batch, stats, targetSize, view.time));
}

}  // namespace engine
