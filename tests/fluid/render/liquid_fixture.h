#pragma once

#include <gtest/gtest.h>

#include <memory>

#include <glm/glm.hpp>

#include "engine/render/camera.h"
#include "engine/render/gl_window.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "support/gl_world_test.h"

namespace liquid_test {

inline constexpr double kFrame = 1.0 / 60.0;

/// A world with a render system on one hidden 9:16 window per test process; skips without a GL context.
class LiquidTest : public testing_support::GlWorldTest<270, 480> {
 protected:
  /// A main camera at (0, 0, -10) of half-height `size` drawing into a target of `pixels`.
  engine::Camera& AddMainCamera(glm::ivec2 pixels, float size = 10.0f,
                                glm::vec4 background = glm::vec4(1.0f)) {
    engine::GameObject& object = world->CreateObject("Main Camera");
    object.transform().SetPosition({0.0f, 0.0f, -10.0f});
    auto& camera = object.AddComponent<engine::Camera>();
    camera.SetMain(true);
    camera.SetOrthographicSize(size);
    camera.SetBackgroundColor(background);
    camera.SetTargetTexture(engine::RenderTexture::Create(pixels.x, pixels.y, "MainTarget"));
    return camera;
  }
};

}  // namespace liquid_test
