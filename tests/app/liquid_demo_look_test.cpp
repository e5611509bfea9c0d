/*
 * Builds the liquid demo scene once per entry of a table of styles and sample sizes, draws it into
 * an off-screen texture and compares two pictures, one with the liquid's quad and one without it.
 * A pixel in the cup and one in the stream must differ between them, which shows that the style
 * drew something there. The main camera has to exist and hold its target texture before a picture
 * can be read, and it must stand in the same place for both.
 */
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/liquid_demo.h"
#include "engine/render/mesh_renderer.h"
#include "fluid/render/liquid_fixture.h"
#include "fluid/render/resize_quad_effect_controller.h"

namespace {

using dm::LiquidStyle;

struct LookCase {
  const char* name;
  LiquidStyle style;
  int sampleSize;
};

constexpr LookCase kLooks[] = {
    {"regular_128", LiquidStyle::Regular, 128},
    {"refracting_128", LiquidStyle::Refracting, 128},
    {"toon_128", LiquidStyle::Toon, 128},
    {"glossy_128", LiquidStyle::Glossy, 128},
    {"refract_glossy_128", LiquidStyle::RefractGlossy, 128},
    {"glossy_256", LiquidStyle::Glossy, 256},
    {"regular_256", LiquidStyle::Regular, 256},
    {"refract_glossy_256", LiquidStyle::RefractGlossy, 256},
};

class LiquidDemoLook : public liquid_test::LiquidTest, public ::testing::WithParamInterface<LookCase> {
 protected:
  engine::Image Shot(engine::Camera& main) { return main.targetTexture()->ReadPixels(); }

  // The whole view, then a close-up of the cup; the camera goes back to where it was.
  void SaveShots(engine::Camera& main, const engine::Image& whole, const std::filesystem::path& folder,
                 const std::string& name) {
    EXPECT_TRUE(whole.WritePng(folder / ("liquid_" + name + ".png")));
    const glm::vec3 home = main.transform().position();
    const float homeSize = main.orthographicSize();
    main.transform().SetPosition({0.0f, -3.0f, -10.0f});
    main.SetOrthographicSize(3.0f);
    // The texture still holds the view from the old position until new frames are drawn.
    for (int frame = 0; frame < 3; ++frame) RenderFrame();
    EXPECT_TRUE(Shot(main).WritePng(folder / ("liquid_" + name + "_close.png")));
    main.transform().SetPosition(home);
    main.SetOrthographicSize(homeSize);
    for (int frame = 0; frame < 3; ++frame) RenderFrame();
  }

  static glm::ivec2 PixelOf(const engine::Camera& main, glm::vec3 world) {
    const glm::vec3 screen = main.WorldToScreenPoint(world);
    // Screen y counts up from the bottom while image rows count down from the top, so the row is
    // flipped: at a height of 960, y 100.7 becomes row 859.
    return {static_cast<int>(screen.x), main.pixelHeight() - 1 - static_cast<int>(screen.y)};
  }
};

// Adds up the red, green and blue distances and ignores alpha, giving 0 to 765; the channels widen
// to int first, so a dark minus a bright one does not wrap.
int Difference(glm::u8vec4 a, glm::u8vec4 b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Every style draws a liquid over the cup: the middle of the settled liquid and the stream change colour when
// the quad is drawn. With DM_LIQUID_SHOTS set to a folder, each look is saved there as a PNG to look at.
TEST_P(LiquidDemoLook, DrawsTheLiquidInTheCupAndTheStream) {
  const LookCase look = GetParam();
  dm::LiquidLook settings;
  settings.style = look.style;
  settings.sampleSize = look.sampleSize;
  settings.strokeColor = {1.0f, 0.97f, 0.92f, 1.0f};
  dm::BuildLiquidDemo(*world, settings);
  engine::Camera* main = engine::Camera::Main();
  ASSERT_NE(main, nullptr);
  main->SetTargetTexture(engine::RenderTexture::Create(540, 960, "Shot"));
  for (int frame = 0; frame < 20; ++frame) RenderFrame();
  const engine::Image withLiquid = Shot(*main);
  if (const char* folder = std::getenv("DM_LIQUID_SHOTS")) SaveShots(*main, withLiquid, folder, look.name);

  dm::ResizeQuadEffectController* quad = dm::ResizeQuadEffectController::Existing();
  ASSERT_NE(quad, nullptr);
  // Turning off just the renderer keeps the rest of the scene, so a change at the two points is
  // put down to the quad.
  quad->gameObject().GetComponent<engine::MeshRenderer>()->SetEnabled(false);
  RenderFrame();
  const engine::Image without = Shot(*main);

  const glm::ivec2 cupMiddle = PixelOf(*main, {0.0f, -4.6f, 0.0f});
  const glm::ivec2 streamMiddle = PixelOf(*main, {0.0f, 0.3f, 0.0f});
  EXPECT_GT(Difference(withLiquid.At(cupMiddle.x, cupMiddle.y), without.At(cupMiddle.x, cupMiddle.y)), 60);
  EXPECT_GT(
      Difference(withLiquid.At(streamMiddle.x, streamMiddle.y), without.At(streamMiddle.x, streamMiddle.y)),
      60);
}

std::string LookName(const ::testing::TestParamInfo<LookCase>& shown) {
  return shown.param.name;
}

// The names become part of the test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Styles, LiquidDemoLook, ::testing::ValuesIn(kLooks), LookName);

}  // namespace
