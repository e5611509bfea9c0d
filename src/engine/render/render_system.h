#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/shader.h"
#include "engine/render/sprite_batch.h"
#include "engine/render/sprite_registry.h"
#include "engine/scene/world_system.h"

namespace engine {

class Camera;
class Material;
class RenderTexture;
class GeometrySource;
class GlWindow;
class World;

/// Draws the world each frame: cameras in depth order, each into its target, its visible sources sorted and
/// batched through one sprite pipeline. Make it after the World and the window, destroy it before both.
///
///   engine::RenderSystem renderer(world, *window, assetsFolder);  // shaders/ and Sprites/ inside
///   engine::GameObject& view = world.CreateObject("Main Camera");
///   view.SetTag("MainCamera");
///   view.transform().SetPosition({0.0f, 0.0f, -10.0f});
///   view.AddComponent<engine::Camera>().SetOrthographicSize(10.0f);
///   engine::GameObject& cup = world.CreateObject("Cup");
///   cup.AddComponent<engine::SpriteRenderer>().SetSprite(renderer.sprites().Get("Cup/Body"));
///   world.Frame(1.0 / 60.0);  // Render runs after LateUpdate
class RenderSystem final : public WorldSystem {
 public:
  /// Joins `world` as its render system; shaders come from <assets>/shaders, sprites from <assets>/Sprites.
  /// Renderers and cameras already enabled in the world join at once, in scene order.
  RenderSystem(World& world, GlWindow& window, const std::filesystem::path& assetsFolder);
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  void BeginFrame() override;
  void Render() override;

  /// Starts drawing a source every frame (again, if it was already here); renderers do this on enable.
  void Add(GeometrySource& source);
  /// Stops drawing it; unknown sources are ignored.
  void Remove(GeometrySource& source) noexcept;
  /// Starts drawing through a camera; cameras do this on enable.
  void Add(Camera& camera);
  void Remove(Camera& camera) noexcept;  ///< see Remove(GeometrySource&)

  /// The camera flagged main, else the first tagged "MainCamera"; null when there is none.
  [[nodiscard]] Camera* MainCamera() const noexcept;
  /// The window's drawable size in pixels, read at the start of each frame.
  [[nodiscard]] glm::ivec2 ScreenSize() const noexcept { return screenSize; }
  /// What the last frame sent to the GPU.
  [[nodiscard]] const RenderStats& lastFrame() const noexcept { return stats; }
  [[nodiscard]] std::size_t SourceCount() const noexcept { return sources.size(); }
  [[nodiscard]] std::size_t CameraCount() const noexcept { return cameras.size(); }

  /// The one material over shader `shaderName` that every caller shares, so what it draws batches
  /// together; made on first use, null when the shader does not build. Set it up once, not per caller.
  [[nodiscard]] std::shared_ptr<Material> SharedMaterial(std::string_view shaderName);

  [[nodiscard]] SpriteRegistry& sprites() noexcept { return spriteRegistry; }
  [[nodiscard]] ShaderLibrary& shaders() noexcept { return shaderLibrary; }
  [[nodiscard]] GlWindow& window() const noexcept { return targetWindow; }

 private:
  struct DrawItem {
    GeometrySource* source = nullptr;
    int order = 0;
    float depth = 0.0f;
    std::uint64_t serial = 0;
  };

  void DrawCamera(const Camera& camera);
  RenderTexture* EffectSource(const Camera& camera, glm::ivec2 size);
  void AdoptEnabled();

  World& world;
  GlWindow& targetWindow;
  ShaderLibrary shaderLibrary;
  SpriteRegistry spriteRegistry;
  SpriteBatch batch;
  std::vector<GeometrySource*> sources;
  std::vector<Camera*> cameras;
  std::vector<Camera*> cameraOrder;                        // scratch, reused each frame
  std::vector<DrawItem> drawItems;                         // scratch, reused each camera
  std::vector<std::shared_ptr<Material>> sharedMaterials;  // named by their shaders
  std::uint64_t nextSerial = 1;
  glm::ivec2 screenSize{0};
  RenderStats stats;
};

}  // namespace engine
