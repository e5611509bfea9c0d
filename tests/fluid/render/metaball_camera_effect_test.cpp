#include <memory>

#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_2d.h"
#include "fluid/render/liquid_rendering.h"
#include "fluid/render/metaball_camera_effect.h"
#include "liquid_fixture.h"

namespace {

constexpr int kPixels = 64;
constexpr glm::u8vec4 kBackdrop{40, 160, 60, 255};

std::shared_ptr<const engine::Sprite> Square(glm::u8vec4 color, float pixelsPerUnit) {
  const engine::Image image = engine::Image::Filled(8, 8, color);
  return engine::Sprite::Whole(engine::Texture2D::FromImage(image, "Square"), glm::vec2(0.5f), pixelsPerUnit);
}

class MetaballCameraEffectTest : public liquid_test::LiquidTest {
 protected:
  /// A backdrop drawn by a background camera, and a solid red blob on the liquid layer drawn only by the
  /// main camera, which carries the effect.
  dm::MetaballCameraEffect& Build(std::shared_ptr<engine::Material> cutOut) {
    main = &AddMainCamera({kPixels, kPixels}, 1.0f, glm::vec4(0.0f));
    main->SetCullingMask(1u << dm::fluid::kLiquidLayer);
    engine::GameObject& backgroundObject = world->CreateObject("Background Camera");
    backgroundObject.transform().SetPosition({0.0f, 0.0f, -10.0f});
    auto& background = backgroundObject.AddComponent<engine::Camera>();
    background.SetOrthographicSize(1.0f);
    background.SetDepth(-1.0f);
    background.SetCullingMask(~(1u << dm::fluid::kLiquidLayer));

    world->CreateObject("Backdrop").AddComponent<engine::SpriteRenderer>().SetSprite(Square(kBackdrop, 2.0f));
    engine::GameObject& blob = world->CreateObject("Blob");
    blob.SetLayer(dm::fluid::kLiquidLayer);
    blob.AddComponent<engine::SpriteRenderer>().SetSprite(Square({255, 0, 0, 255}, 16.0f));  // 0.5 units

    auto& effect = main->gameObject().AddComponent<dm::MetaballCameraEffect>();
    effect.cutOutMaterial = std::move(cutOut);
    effect.bgCamera = background;
    effect.Restart();
    return effect;
  }

  engine::Image Draw() {
    RenderFrame();
    RenderFrame();
    return main->targetTexture()->ReadPixels();
  }

  engine::Camera* main = nullptr;
};

// The camera's target gets the background camera's picture with the particles' image cut out over it; a
// cut-out shader that does not build switches the effect off and the camera draws as it would without it.
TEST_F(MetaballCameraEffectTest, DrawsTheBackgroundThenTheCutOutLiquidAndStepsAsideWithoutAShader) {
  auto liquid = std::make_shared<engine::Material>(world->render()->shaders().Get("liquid"), "CutOut");
  dm::LiquidLook look;
  look.style = dm::LiquidStyle::Regular;
  dm::ApplyLiquidLook(*liquid, look);
  dm::MetaballCameraEffect& effect = Build(liquid);
  const engine::Image withEffect = Draw();
  ASSERT_TRUE(effect.enabled());
  ASSERT_NE(effect.backgroundTexture(), nullptr);
  const glm::u8vec4 centre = withEffect.At(kPixels / 2, kPixels / 2);
  EXPECT_GT(centre.r, 200);
  EXPECT_LT(centre.g, 60);
  EXPECT_EQ(withEffect.At(2, 2), kBackdrop) << "the background camera's picture fills the rest";

  TearDown();
  SetUp();
  dm::MetaballCameraEffect& without =
      Build(std::make_shared<engine::Material>(world->render()->shaders().Get("no_such_shader"), "Missing"));
  const engine::Image plain = Draw();
  EXPECT_FALSE(without.enabled());
  EXPECT_EQ(plain.At(kPixels / 2, kPixels / 2), (glm::u8vec4{255, 0, 0, 255}));
  EXPECT_EQ(plain.At(2, 2), (glm::u8vec4{0, 0, 0, 0})) << "only the camera's own clear colour";
}

}  // namespace
