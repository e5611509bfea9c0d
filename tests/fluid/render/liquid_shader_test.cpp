#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <utility>

#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_2d.h"
#include "fluid/fluxon_spawner.h"
#include "fluid/render/liquid_rendering.h"
#include "fluid/render/resize_quad_effect_controller.h"
#include "liquid_fixture.h"

namespace {

// Main view: 128 x 128 pixels over 2 x 2 world units, effect image 128 x 128, so one texel per pixel.
constexpr int kPixels = 128;
constexpr float kBlobRadius = 0.5f;
constexpr glm::vec4 kBackground{0.1f, 0.1f, 0.1f, 1.0f};
constexpr glm::vec4 kStroke{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};

glm::u8vec4 Bytes(glm::vec4 color) {
  return glm::u8vec4(glm::round(glm::clamp(color, 0.0f, 1.0f) * 255.0f));
}

::testing::AssertionResult Near(glm::u8vec4 actual, glm::vec4 expected, int tolerance = 8) {
  const glm::u8vec4 want = Bytes(expected);
  for (int channel = 0; channel < 4; ++channel) {
    if (std::abs(int{actual[channel]} - int{want[channel]}) > tolerance) {
      return ::testing::AssertionFailure()
             << "got (" << int{actual.r} << ", " << int{actual.g} << ", " << int{actual.b} << ", "
             << int{actual.a} << "), want (" << int{want.r} << ", " << int{want.g} << ", " << int{want.b}
             << ", " << int{want.a} << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

/// White disc whose alpha falls linearly from 1 at the centre to 0 at the rim: coverage c at r = (1 - c) R.
std::shared_ptr<engine::Texture2D> ConeBlob() {
  constexpr int size = 64;
  engine::Image image = engine::Image::Filled(size, size, {255, 255, 255, 0});
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) / size * 2.0f - 1.0f;
      const float dy = (static_cast<float>(y) + 0.5f) / size * 2.0f - 1.0f;
      const float alpha = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
      image.pixels[static_cast<std::size_t>((y * size + x) * 4 + 3)] =
          static_cast<std::uint8_t>(alpha * 255.0f);
    }
  }
  return engine::Texture2D::FromImage(image, "ConeBlob");
}

class LiquidShaderTest : public liquid_test::LiquidTest {
 protected:
  void Build(dm::LiquidStyle style, float alphaStroke = 0.2f) {
    main = &AddMainCamera({kPixels, kPixels}, 1.0f, kBackground);
    dm::LiquidLook look;
    look.sampleSize = kPixels;
    look.style = style;
    look.alphaCutOff = 0.2f;
    look.alphaStroke = alphaStroke;
    look.strokeColor = kStroke;
    quad = dm::BuildLiquidRendering(*world, look);
    ASSERT_NE(quad, nullptr);
    blob = engine::Sprite::Whole(ConeBlob(), glm::vec2(0.5f), 32.0f);  // 2 units wide at scale 1
  }

  void AddBlob(glm::vec2 at, glm::vec4 color, float radius = kBlobRadius) {
    engine::GameObject& object = world->CreateObject("Blob");
    object.SetLayer(dm::fluid::kLiquidLayer);
    object.transform().SetPosition({at, 0.0f});
    object.transform().SetLocalScale({radius, radius, 1.0f});
    auto& sprite = object.AddComponent<engine::SpriteRenderer>();
    sprite.SetSprite(blob);
    sprite.SetColor(color);
    dm::ResizeQuadEffectController::setMinMaxParticlePosition({at, 0.0f}, radius);
  }

  /// A checkerboard over the whole view behind everything, so that bending the view shows in the pixels.
  void AddPattern() {
    constexpr int cells = 16;
    engine::Image image = engine::Image::Filled(cells, cells, {40, 40, 60, 255});
    for (int y = 0; y < cells; ++y) {
      for (int x = (y % 2); x < cells; x += 2) {
        for (int channel = 0; channel < 3; ++channel) {
          image.pixels[static_cast<std::size_t>((y * cells + x) * 4 + channel)] = 230;
        }
      }
    }
    engine::GameObject& object = world->CreateObject("Pattern");
    object.transform().SetPosition({0.0f, 0.0f, 5.0f});
    auto& sprite = object.AddComponent<engine::SpriteRenderer>();
    sprite.SetSprite(
        engine::Sprite::Whole(engine::Texture2D::FromImage(image, "Checker"), glm::vec2(0.5f), 8.0f));
    sprite.SetSortingOrder(-100);
  }

  dm::Fluxon_Spawner& AddSpawner(dm::Fluxon_Spawner::EnumTypes style) {
    auto& spawner = world->CreateObject("Spawner").AddComponent<dm::Fluxon_Spawner>();
    spawner.SimulateOnAwake = false;
    spawner.FluxonType = style;
    return spawner;
  }

  engine::Image Draw() {
    RenderFrame();
    RenderFrame();
    return main->targetTexture()->ReadPixels();
  }

  glm::u8vec4 At(const engine::Image& image, glm::vec2 point) const {
    const glm::vec3 screen = main->WorldToScreenPoint({point, 0.0f});
    return image.At(static_cast<int>(screen.x), kPixels - 1 - static_cast<int>(screen.y));
  }

  engine::Camera* main = nullptr;
  dm::ResizeQuadEffectController* quad = nullptr;
  std::shared_ptr<const engine::Sprite> blob;
};

// Coverage c lies at r = (1 - c) * 0.5, so the outline (c = 0.2) is at r 0.4. The edge is a band of a
// width set by the stroke inside it, in a darker shade of the liquid's own colour (a white stroke only
// tints it): a fine line at the default stroke, wider as the stroke grows, whatever the field's slope.
TEST_F(LiquidShaderTest, RegularThresholdGivesBodyEdgeRingAndClearOutside) {
  int edgeWidths[2] = {0, 0};
  const float strokes[2] = {0.2f, 1.6f};
  for (int s = 0; s < 2; ++s) {
    TearDown();
    SetUp();
    Build(dm::LiquidStyle::Regular, strokes[s]);
    AddBlob({0.0f, 0.0f}, kRed);
    const engine::Image image = Draw();

    EXPECT_TRUE(Near(At(image, {0.0f, 0.0f}), kRed)) << "centre";
    EXPECT_TRUE(Near(At(image, {0.2f, 0.0f}), kRed)) << "body";
    EXPECT_TRUE(Near(At(image, {0.0f, -0.2f}), kRed)) << "body";
    for (glm::vec2 outside : {glm::vec2(0.45f, 0.0f), glm::vec2(0.0f, -0.47f), glm::vec2(0.8f, 0.8f)}) {
      EXPECT_TRUE(Near(At(image, outside), kBackground)) << "outside at " << outside.x << ", " << outside.y;
    }
    // Along a ray out of the centre: the pixels that are neither body nor background are the edge.
    for (float x = 0.0f; x < 0.5f; x += 1.0f / 64.0f) {
      const glm::u8vec4 pixel = At(image, {x, 0.0f});
      if (Near(pixel, kRed, 24) || Near(pixel, kBackground, 24)) continue;
      ++edgeWidths[s];
      EXPECT_LT(pixel.r, 230) << "the edge is darker than the body at " << x;
      EXPECT_GT(pixel.r, pixel.g + 40) << "the edge keeps the liquid's red at " << x;
      EXPECT_LT(std::max(pixel.g, pixel.b), 90) << "the edge takes no hue of its own at " << x;
    }
  }
  EXPECT_GE(edgeWidths[0], 1) << "the default stroke draws an edge";
  EXPECT_LE(edgeWidths[0], 3) << "the default stroke is a fine line";
  EXPECT_GT(edgeWidths[1], 2 * edgeWidths[0]) << "a wider stroke draws a wider edge";
}

TEST_F(LiquidShaderTest, TwoColoursBlendWhereTheirBlobsMeet) {
  Build(dm::LiquidStyle::Regular);
  AddBlob({-0.2f, 0.0f}, kRed);
  AddBlob({0.2f, 0.0f}, kGreen);
  const engine::Image image = Draw();

  const glm::u8vec4 left = At(image, {-0.45f, 0.0f});
  const glm::u8vec4 right = At(image, {0.45f, 0.0f});
  const glm::u8vec4 middle = At(image, {0.0f, 0.0f});
  EXPECT_GT(left.r, 200);
  EXPECT_LT(left.g, 60);
  EXPECT_GT(right.g, 200);
  EXPECT_LT(right.r, 60);
  // Where both cover, the fill is a mix of the two, not one of them and not the edge colour.
  EXPECT_GT(middle.r, 60);
  EXPECT_GT(middle.g, 60);
  EXPECT_LT(middle.b, 40);
  EXPECT_EQ(middle.a, 255);
}

// Every style keeps the liquid where the threshold says and clear outside; the styles differ inside.
TEST_F(LiquidShaderTest, EveryStyleDrawsInsideTheCutOffOnly) {
  struct Case {
    dm::LiquidStyle style;
    const char* name;
  };
  for (const Case& c :
       {Case{dm::LiquidStyle::Regular, "regular"}, Case{dm::LiquidStyle::Refracting, "refracting"},
        Case{dm::LiquidStyle::Toon, "toon"}, Case{dm::LiquidStyle::Glossy, "glossy"},
        Case{dm::LiquidStyle::RefractGlossy, "refract glossy"}}) {
    TearDown();
    SetUp();
    Build(c.style);
    AddBlob({0.0f, 0.0f}, kRed);
    const engine::Image image = Draw();
    EXPECT_TRUE(Near(At(image, {0.6f, 0.0f}), kBackground)) << c.name;
    EXPECT_FALSE(Near(At(image, {0.0f, -0.1f}), kBackground, 40)) << c.name;
    EXPECT_EQ(At(image, {0.0f, -0.1f}).a, 255) << c.name;
  }
}

// Liquid made of many small blobs, as a settled drink is: the surface must come out as one line and the
// body as one fill, not a scallop per blob along the top and edge-coloured specks where the blobs part.
TEST_F(LiquidShaderTest, ManySmallBlobsDrawOneSmoothSurfaceAndAnUnbrokenBody) {
  // A blob of a few texels, centres 1.4 radii apart: the proportions of a loosely packed drink in the game.
  constexpr float kSmall = 0.05f;
  constexpr float kSpacing = 0.07f;
  for (const auto& [style, name] :
       {std::pair{dm::LiquidStyle::Regular, "regular"}, std::pair{dm::LiquidStyle::Glossy, "glossy"}}) {
    TearDown();
    SetUp();
    Build(style);
    for (float y = -0.56f; y <= 0.01f; y += kSpacing) {
      for (float x = -0.72f; x <= 0.73f; x += kSpacing) AddBlob({x, y}, kRed, kSmall);
    }
    const engine::Image image = Draw();

    // The topmost liquid pixel of each column over the middle of the row.
    const int top = static_cast<int>(main->WorldToScreenPoint({0.0f, 0.3f, 0.0f}).y);
    int highest = -1;
    int lowest = kPixels;
    for (float x = -0.4f; x <= 0.4f; x += 1.0f / 64.0f) {
      const int column = static_cast<int>(main->WorldToScreenPoint({x, 0.0f, 0.0f}).x);
      int surface = top;
      while (surface > 0 && Near(image.At(column, kPixels - 1 - surface), kBackground)) --surface;
      highest = std::max(highest, surface);
      lowest = std::min(lowest, surface);
    }
    EXPECT_EQ(highest, lowest) << name << ": the surface dips between blobs";

    // Inside the block, away from its outline and its highlight, every pixel is the body's colour.
    int specks = 0;
    for (float y = -0.45f; y <= -0.15f; y += 1.0f / 64.0f) {
      for (float x = -0.45f; x <= 0.45f; x += 1.0f / 64.0f) {
        if (!Near(At(image, {x, y}), kRed, 24)) ++specks;
      }
    }
    EXPECT_EQ(specks, 0) << name << ": the body shows the edge colour or a highlight where blobs part";
  }
}

// Pixels that differ by more than `tolerance` in some channel.
int DifferingPixels(const engine::Image& a, const engine::Image& b, int tolerance = 24) {
  int differing = 0;
  for (std::size_t i = 0; i + 3 < a.pixels.size(); i += 4) {
    for (std::size_t channel = 0; channel < 4; ++channel) {
      if (std::abs(int{a.pixels[i + channel]} - int{b.pixels[i + channel]}) > tolerance) {
        ++differing;
        break;
      }
    }
  }
  return differing;
}

// The scene's starting look is only a default: each of the spawner's own settings must reach the drawn
// liquid through the change check the quiet update and the pour run.
TEST_F(LiquidShaderTest, EverySpawnerSettingReachesTheDrawnLiquid) {
  using Style = dm::Fluxon_Spawner::EnumTypes;
  using Change = std::function<void(dm::Fluxon_Spawner&)>;
  struct Case {
    const char* setting;
    Style style;
    Change change;
  };
  const Case cases[] = {
      {"StrokeColor", Style::Regular, [](dm::Fluxon_Spawner& s) { s.StrokeColor = kGreen; }},
      {"AlphaCutOff", Style::Regular, [](dm::Fluxon_Spawner& s) { s.AlphaCutOff = 0.5f; }},
      {"AlphaStroke", Style::Regular, [](dm::Fluxon_Spawner& s) { s.AlphaStroke = 0.02f; }},
      {"FluxonType", Style::Regular, [](dm::Fluxon_Spawner& s) { s.FluxonType = Style::Glossy; }},
      {"TintColor", Style::Refracting,
       [](dm::Fluxon_Spawner& s) {
         s.TintColor = {1.0f, 0.0f, 1.0f, 1.0f};
       }},
      {"Intensity", Style::Refracting, [](dm::Fluxon_Spawner& s) { s.Intensity = 0.0f; }},
      {"LensMag", Style::Refracting, [](dm::Fluxon_Spawner& s) { s.LensMag = 40.0f; }},
      {"Distortion", Style::Refracting, [](dm::Fluxon_Spawner& s) { s.Distortion = 30.0f; }},
      {"DistortionSpeed", Style::Refracting, [](dm::Fluxon_Spawner& s) { s.DistortionSpeed = 400.0f; }},
      {"AlphaStroke (refracting)", Style::Refracting, [](dm::Fluxon_Spawner& s) { s.AlphaStroke = 0.02f; }},
      {"GlossOffset", Style::Glossy, [](dm::Fluxon_Spawner& s) { s.GlossOffset = 6.0f; }},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    Build(dm::LiquidStyle::Regular);
    AddPattern();
    AddBlob({0.0f, 0.0f}, kRed);
    dm::Fluxon_Spawner& spawner = AddSpawner(c.style);
    // A still ripple, so only the change under test can move the refracted pattern between the pictures;
    // a large one for the speed case, whose change shows only as a moved ripple.
    spawner.DistortionSpeed = 0.0f;
    if (std::string_view(c.setting) == "DistortionSpeed") spawner.Distortion = 30.0f;
    // The default tint is close to the default edge colour; how much of it shows needs one unlike it.
    if (std::string_view(c.setting) == "Intensity") spawner.TintColor = {1.0f, 0.0f, 1.0f, 1.0f};
    // An edge a few pixels wide, so that what colours it shows in more than a hairline.
    if (!std::string_view(c.setting).starts_with("AlphaStroke")) spawner.AlphaStroke = 1.0f;
    const engine::Image before = Draw();
    c.change(spawner);
    spawner.SetWaterParams(spawner.FillColor, spawner.StrokeColor, spawner.AlphaCutOff, 0.0f);
    const engine::Image after = Draw();
    EXPECT_GT(DifferingPixels(before, after), 20) << c.setting << " did not change the drawn liquid";
  }
}

// Through the refracting styles the background bends, but the liquid keeps the particles' own colour: a
// yellow drink must not read olive, nor a red one purple.
TEST_F(LiquidShaderTest, RefractingStylesKeepTheParticlesColour) {
  struct Case {
    dm::LiquidStyle style;
    glm::vec4 color;
    const char* name;
  };
  constexpr glm::vec4 kYellow{0.95f, 0.8f, 0.1f, 1.0f};
  constexpr glm::vec4 kDeepRed{0.85f, 0.08f, 0.1f, 1.0f};
  for (const Case& c : {Case{dm::LiquidStyle::Refracting, kYellow, "refracting yellow"},
                        Case{dm::LiquidStyle::Refracting, kDeepRed, "refracting red"},
                        Case{dm::LiquidStyle::RefractGlossy, kYellow, "refract glossy yellow"},
                        Case{dm::LiquidStyle::RefractGlossy, kDeepRed, "refract glossy red"}}) {
    TearDown();
    SetUp();
    Build(c.style);
    AddPattern();
    AddBlob({0.0f, 0.0f}, c.color);
    const engine::Image image = Draw();
    const glm::vec3 want = glm::vec3(c.color) / std::max({c.color.r, c.color.g, c.color.b});
    for (glm::vec2 point : {glm::vec2(0.0f, 0.0f), glm::vec2(0.1f, -0.1f), glm::vec2(-0.15f, 0.05f)}) {
      const glm::vec3 seen = glm::vec3(At(image, point)) / 255.0f;
      const float brightest = std::max({seen.r, seen.g, seen.b});
      ASSERT_GT(brightest, 0.5f) << c.name << ": the liquid is too dark to be its colour";
      const glm::vec3 hue = seen / brightest;
      EXPECT_LT(glm::length(hue - want), 0.12f)
          << c.name << " at " << point.x << ", " << point.y << ": drawn (" << seen.r << ", " << seen.g << ", "
          << seen.b << ")";
    }
  }
}

// The quad samples the background image, so the camera filling that image must never draw the quad.
TEST_F(LiquidShaderTest, BackgroundImageNeverHoldsTheLiquid) {
  Build(dm::LiquidStyle::Refracting);
  AddBlob({0.0f, 0.0f}, kGreen);
  (void)Draw();
  const engine::Image background = quad->backgroundTexture()->ReadPixels();
  const engine::Image shown = Draw();
  ASSERT_FALSE(Near(At(shown, {0.0f, 0.0f}), kBackground, 40)) << "the liquid is drawn on screen";
  for (const glm::ivec2 texel : {glm::ivec2(64, 64), glm::ivec2(60, 66), glm::ivec2(70, 60)}) {
    EXPECT_TRUE(Near(background.At(texel.x, texel.y), kBackground))
        << "background image at " << texel.x << ", " << texel.y;
  }
}

}  // namespace
