/*
 * Turns an orthographic camera's settings into matrices and point conversions, and ties the camera
 * to the render system. Enabling adds it to the world's render system; disabling or destroying it
 * removes it through the registry pointer. View size flows from pixelSize through aspect into both
 * the projection and the viewport conversions, so a new target or window size takes effect on the
 * next call with nothing cached.
 */
#include "engine/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/render_system.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

namespace engine {

Camera::~Camera() {
  if (registry) registry->Remove(*this);
}

Camera* Camera::Main() {
  if (!World::Exists()) return nullptr;
  RenderSystem* system = World::Current().render();
  return system ? system->MainCamera() : nullptr;
}

// The range test comes first because shifting a 32-bit value by 32 or more, or by a negative
// count, is undefined.
bool Camera::Sees(int layer) const noexcept {
  return layer >= 0 && layer < 32 && (layerMask & (1u << static_cast<unsigned>(layer))) != 0;
}

void Camera::SetClipPlanes(float nearDistance, float farDistance) noexcept {
  nearPlane = nearDistance;
  farPlane = farDistance;
}

glm::ivec2 Camera::pixelSize() const noexcept {
  if (target) return target->size();
  if (const RenderSystem* system = registry ? registry : world().render()) return system->ScreenSize();
  return kFallbackScreenSize;
}

// A height of 0 gives 1.0 rather than a division by zero; 540x960 gives 0.5625.
float Camera::aspect() const noexcept {
  const glm::ivec2 size = pixelSize();
  return size.y > 0 ? static_cast<float>(size.x) / static_cast<float>(size.y) : 1.0f;
}

glm::mat4 Camera::ViewMatrix() const noexcept {
  // Rotation applies before translation, and the inverse of that placement takes world points into
  // camera space.
  const glm::mat4 placement =
      glm::translate(glm::mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
  return glm::inverse(placement);
}

glm::mat4 Camera::ProjectionMatrix() const noexcept {
  const float halfWidth = halfHeight * aspect();
  // Left-handed: the camera looks down +z, and depth maps [near, far] to GL's [-1, 1].
  return glm::orthoLH_NO(-halfWidth, halfWidth, -halfHeight, halfHeight, nearPlane, farPlane);
}

// With halfHeight 5 and aspect 0.5625, halfWidth is 2.8125, so local (2.8125, 2.5) becomes
// viewport (1.0, 0.75); z passes through as distance.
glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const noexcept {
  const glm::vec3 local = glm::vec3(ViewMatrix() * glm::vec4(world, 1.0f));
  const float halfWidth = halfHeight * aspect();
  return {local.x / (2.0f * halfWidth) + 0.5f, local.y / (2.0f * halfHeight) + 0.5f, local.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const noexcept {
  const float halfWidth = halfHeight * aspect();
  const glm::vec4 local((viewport.x - 0.5f) * 2.0f * halfWidth, (viewport.y - 0.5f) * 2.0f * halfHeight,
                        viewport.z, 1.0f);
  return glm::vec3(glm::inverse(ViewMatrix()) * local);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const noexcept {
  const glm::vec3 viewport = WorldToViewportPoint(world);
  const glm::vec2 size(pixelSize());
  return {viewport.x * size.x, viewport.y * size.y, viewport.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const noexcept {
  const glm::vec2 size(pixelSize());
  // At least one pixel per axis, so an empty target cannot cause a division by zero.
  const glm::vec2 safe = glm::max(size, glm::vec2(1.0f));
  return ViewportToWorldPoint({screen.x / safe.x, screen.y / safe.y, screen.z});
}

void Camera::OnEnable() {
  if (RenderSystem* system = world().render()) system->Add(*this);
}

void Camera::OnDisable() {
  if (registry) registry->Remove(*this);
}

}  // namespace engine
