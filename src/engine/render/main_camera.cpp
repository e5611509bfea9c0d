/*
 * Creates the object and camera that show the world, with size, background and layers taken from
 * the def.
 */
#include "engine/render/main_camera.h"

#include <string>

#include "engine/scene/world.h"

namespace engine {

Camera& AddMainCamera(World& world, const MainCameraDef& def) {
  GameObject& view = world.CreateObject("Main Camera");
  view.SetTag(std::string(Camera::kMainCameraTag));
  view.transform().SetPosition({0.0f, 0.0f, -10.0f});
  auto& camera = view.AddComponent<Camera>();
  camera.SetOrthographicSize(def.orthographicSize);
  camera.SetBackgroundColor(def.background);
  // RenderSystem::MainCamera looks for this flag first; the tag counts only when no registered
  // camera is flagged.
  camera.SetMain(true);
  camera.SetCullingMask(def.cullingMask);
  return camera;
}

}  // namespace engine
