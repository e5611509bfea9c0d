#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/render/render_texture.h"
#include "engine/scene/component.h"

namespace engine {

class CameraImageEffect;
class RenderSystem;

/// What a camera does to its target before drawing.
enum class CameraClear : unsigned char { SolidColor, Nothing };

/// An orthographic view along the object's +z, drawn into the window or a render texture.
/// Place it behind the scene (z -10 is usual): only what lies between the near and far planes is drawn.
/// Screen points are target pixels from the lower-left corner; viewport points run 0..1 over the view;
/// the z of either is the distance in front of the camera.
class Camera : public Component {
 public:
  static constexpr std::uint32_t kEverything = 0xffffffffu;
  static constexpr std::string_view kMainCameraTag = "MainCamera";
  /// Screen size assumed while no render system (so no window) exists.
  static constexpr glm::ivec2 kFallbackScreenSize{540, 960};

  ~Camera() override;

  /// The current world's main camera: the one flagged main, else the first enabled one tagged
  /// "MainCamera"; null when there is none or no render system.
  [[nodiscard]] static Camera* Main();

  /// Half the view height in world units.
  [[nodiscard]] float orthographicSize() const noexcept { return halfHeight; }
  void SetOrthographicSize(float value) noexcept { halfHeight = value; }
  /// Bit n set: objects on layer n are drawn.
  [[nodiscard]] std::uint32_t cullingMask() const noexcept { return layerMask; }
  void SetCullingMask(std::uint32_t value) noexcept { layerMask = value; }
  [[nodiscard]] bool Sees(int layer) const noexcept;
  /// Cameras draw in increasing depth (ties in the order they were enabled).
  [[nodiscard]] float depth() const noexcept { return drawDepth; }
  void SetDepth(float value) noexcept { drawDepth = value; }
  [[nodiscard]] const glm::vec4& backgroundColor() const noexcept { return clearColor; }
  void SetBackgroundColor(const glm::vec4& value) noexcept { clearColor = value; }
  [[nodiscard]] CameraClear clearFlags() const noexcept { return clearMode; }
  void SetClearFlags(CameraClear value) noexcept { clearMode = value; }
  /// The render texture drawn into; null draws into the window.
  [[nodiscard]] const std::shared_ptr<RenderTexture>& targetTexture() const noexcept { return target; }
  void SetTargetTexture(std::shared_ptr<RenderTexture> value) noexcept { target = std::move(value); }
  /// Marks this as the main camera, whatever its tag.
  [[nodiscard]] bool isMain() const noexcept { return flaggedMain; }
  void SetMain(bool value) noexcept { flaggedMain = value; }
  [[nodiscard]] float nearClipPlane() const noexcept { return nearPlane; }
  [[nodiscard]] float farClipPlane() const noexcept { return farPlane; }
  void SetClipPlanes(float nearDistance, float farDistance) noexcept;

  /// Pixel size of the target texture, or of the window.
  [[nodiscard]] glm::ivec2 pixelSize() const noexcept;
  [[nodiscard]] int pixelWidth() const noexcept { return pixelSize().x; }
  [[nodiscard]] int pixelHeight() const noexcept { return pixelSize().y; }
  /// Width over height of pixelSize.
  [[nodiscard]] float aspect() const noexcept;

  /// World to the camera's space (x right, y up, z forward), ignoring the object's scale.
  [[nodiscard]] glm::mat4 ViewMatrix() const noexcept;
  /// Camera space to GL clip space.
  [[nodiscard]] glm::mat4 ProjectionMatrix() const noexcept;
  [[nodiscard]] glm::mat4 ViewProjectionMatrix() const noexcept { return ProjectionMatrix() * ViewMatrix(); }

  [[nodiscard]] glm::vec3 WorldToViewportPoint(const glm::vec3& world) const noexcept;
  [[nodiscard]] glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const noexcept;
  [[nodiscard]] glm::vec3 WorldToScreenPoint(const glm::vec3& world) const noexcept;
  [[nodiscard]] glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const noexcept;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class CameraImageEffect;
  friend class RenderSystem;

  float halfHeight = 5.0f;
  std::uint32_t layerMask = kEverything;
  float drawDepth = 0.0f;
  glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
  CameraClear clearMode = CameraClear::SolidColor;
  std::shared_ptr<RenderTexture> target;
  bool flaggedMain = false;
  float nearPlane = 0.3f;
  float farPlane = 1000.0f;
  RenderSystem* registry = nullptr;
  std::uint64_t registrationSerial = 0;
  Ref<CameraImageEffect> imageEffect;  // set by the effect on this object when it wakes
};

}  // namespace engine
