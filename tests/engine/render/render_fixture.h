#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/camera.h"
#include "engine/render/gl_window.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "support/gl_world_test.h"

namespace render_test {

inline constexpr double kFrame = 1.0 / 60.0;

/// A world with a render system on one hidden 90 x 160 window per test process; skips without a GL context.
class RenderTest : public testing_support::GlWorldTest<90, 160> {
 protected:
  /// A w x h texture of one colour.
  static std::shared_ptr<engine::Texture2D> Solid(glm::u8vec4 color, int w = 4, int h = 4) {
    return engine::Texture2D::FromImage(engine::Image::Filled(w, h, color));
  }

  /// A camera at (x, y, -10) showing half-height `size`, drawing into `target` (the window when null).
  engine::Camera& AddCamera(std::shared_ptr<engine::RenderTexture> target, float size = 1.0f,
                            glm::vec4 background = {0.0f, 0.0f, 0.0f, 0.0f}, glm::vec2 at = {0.0f, 0.0f}) {
    engine::GameObject& object = world->CreateObject("Camera");
    object.transform().SetPosition({at.x, at.y, -10.0f});
    auto& camera = object.AddComponent<engine::Camera>();
    camera.SetOrthographicSize(size);
    camera.SetBackgroundColor(background);
    camera.SetTargetTexture(std::move(target));
    return camera;
  }

  /// A sprite of the whole (square) `texture` stretched over `size` world units, centred on `at`.
  engine::SpriteRenderer& AddSprite(std::shared_ptr<const engine::Texture2D> texture, glm::vec3 at,
                                    glm::vec2 size = {1.0f, 1.0f}, int order = 0,
                                    glm::vec4 color = glm::vec4(1.0f)) {
    engine::GameObject& object = world->CreateObject("Sprite");
    object.transform().SetPosition(at);
    object.transform().SetLocalScale({size.x, size.y, 1.0f});
    // One texture width per world unit at scale 1, so the scale alone sets the drawn size.
    const float pixelsPerUnit = static_cast<float>(texture->width());
    auto& spriteRenderer = object.AddComponent<engine::SpriteRenderer>();
    spriteRenderer.SetSprite(engine::Sprite::Whole(std::move(texture), glm::vec2(0.5f), pixelsPerUnit));
    spriteRenderer.SetSortingOrder(order);
    spriteRenderer.SetColor(color);
    return spriteRenderer;
  }
};

/// Channel-wise comparison with a tolerance for 8-bit rounding.
inline ::testing::AssertionResult ColorNear(glm::u8vec4 actual, glm::u8vec4 expected, int tolerance = 2) {
  for (int channel = 0; channel < 4; ++channel) {
    if (std::abs(int{actual[channel]} - int{expected[channel]}) > tolerance) {
      return ::testing::AssertionFailure()
             << "got (" << int{actual.r} << ", " << int{actual.g} << ", " << int{actual.b} << ", "
             << int{actual.a} << "), want (" << int{expected.r} << ", " << int{expected.g} << ", "
             << int{expected.b} << ", " << int{expected.a} << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

/// Colour of one float colour in 8 bits, as the target stores it.
inline glm::u8vec4 Bytes(glm::vec4 color) {
  return glm::u8vec4(glm::round(glm::clamp(color, 0.0f, 1.0f) * 255.0f));
}

}  // namespace render_test
