/*
 * Checks how a liquid material's values choose its shader build, and that the assembled cameras
 * and quads draw through the chosen builds. The table test needs no scene: it asks VariantFor
 * about bare materials. The fixture tests assemble the rig with BuildLiquidRendering, render two
 * frames, and then look at shader names, bound textures or pixels read back from the effect image.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "fluid/fluxon_spawner.h"
#include "fluid/render/blob_look.h"
#include "fluid/render/liquid_rendering.h"
#include "fluid/render/liquid_variants.h"
#include "fluid/render/resize_quad_effect_controller.h"
#include "liquid_fixture.h"

namespace {

using dm::LiquidVariant;
using Pass = LiquidVariant::Pass;

// Marks a _styles entry that no spawner fills. Styles start at 0, so a negative number cannot be
// mistaken for one.
constexpr float kUnused = -1.0f;

TEST(LiquidVariantFor, BuildsTheStyleInAndTakesTheOneSpawnerPathOnlyWhenTheValuesAllowIt) {
  const struct {
    const char* name;
    float toon;
    float multipleStyles;
    std::array<float, 3> styles;
    // The style expected in the build, or -1 when it is left to be read at run time. With mixed
    // styles {1, 4, -1} no single value fits, so -1; with {4, -1, -1} the only entry, 4, wins over
    // the 1 in _toon.
    int style;
    // In these cases this follows the second entry alone: true while it is unused. In {3, 0, -1}
    // the 0 counts as a spawner, because 0 is the regular style and not a blank.
    bool oneSpawner;
  } cases[] = {
      {"one glossy spawner", 3.0f, 0.0f, {3.0f, kUnused, kUnused}, 3, true},
      {"a second spawner entry", 3.0f, 0.0f, {3.0f, 0.0f, kUnused}, 3, false},
      {"styles mixed in the scene: read per spawner", 1.0f, 1.0f, {1.0f, 4.0f, kUnused}, -1, false},
      {"read per spawner, one entry: its style", 1.0f, 1.0f, {4.0f, kUnused, kUnused}, 4, true},
      {"an unknown style is read at run time", 7.0f, 0.0f, {7.0f, kUnused, kUnused}, -1, true},
      {"regular", 0.0f, 0.0f, {0.0f, kUnused, kUnused}, 0, true},
  };
  for (const auto& c : cases) {
    // The shader is null, so the result can come only from the three property values set below.
    engine::Material material(nullptr, "liquid");
    material.SetFloat("_toon", c.toon);
    material.SetFloat("useMultipleStylesPerScene", c.multipleStyles);
    material.SetFloatArray("_styles", c.styles);
    const LiquidVariant variant = dm::VariantFor(material, Pass::Surface);
    EXPECT_EQ(variant.pass, Pass::Surface) << c.name;
    EXPECT_EQ(variant.style, c.style) << c.name;
    EXPECT_EQ(variant.oneSpawner, c.oneSpawner) << c.name;
  }
}

class LiquidPassesTest : public liquid_test::LiquidTest {
 protected:
  dm::ResizeQuadEffectController& Build() {
    AddMainCamera({270, 480});
    dm::LiquidLook look;
    look.style = dm::LiquidStyle::Toon;
    dm::ResizeQuadEffectController* quad = dm::BuildLiquidRendering(*world, look);
    // EXPECT and not ASSERT: a failed ASSERT returns without a value, which does not compile in a
    // function that returns a reference.
    EXPECT_NE(quad, nullptr);
    return *quad;
  }

  static engine::Material& MaterialOf(engine::GameObject& object) {
    return *object.GetComponent<engine::MeshRenderer>()->materialHandle();
  }

  // The name spells out the base shader, the pass and the defines, so comparing it shows which
  // build is bound. A material without a shader gives an empty string, so the comparison fails
  // instead of crashing.
  static std::string ShaderNameOf(engine::GameObject& object) {
    const auto& shader = MaterialOf(object).shader();
    return shader ? shader->name() : std::string();
  }
};

// The screen quad draws from the field image, which the field quad fills from the effect image with the
// same values, each through the build the look asks for; a new style changes both builds.
TEST_F(LiquidPassesTest, FieldAndScreenQuadsDrawThroughTheBuildsOfTheLook) {
  dm::ResizeQuadEffectController& quad = Build();
  RenderFrame();
  RenderFrame();
  engine::GameObject* fieldQuad = world->Find("LiquidCameras/2-FieldCamera/FieldQuad");
  engine::GameObject* fieldCamera = world->Find("LiquidCameras/2-FieldCamera");
  ASSERT_NE(fieldQuad, nullptr);
  ASSERT_NE(fieldCamera, nullptr);
  ASSERT_NE(quad.fieldTexture(), nullptr);
  EXPECT_EQ(quad.fieldTexture()->size(), quad.effectTexture()->size());
  EXPECT_EQ(fieldCamera->GetComponent<engine::Camera>()->targetTexture(), quad.fieldTexture());
  EXPECT_FALSE(engine::Camera::Main()->Sees(dm::fluid::kLiquidFieldLayer));

  engine::Material& liquid = MaterialOf(quad.gameObject());
  EXPECT_EQ(liquid.GetTexture(dm::ResizeQuadEffectController::kFieldTexId),
            quad.fieldTexture()->texture().get());
  EXPECT_EQ(MaterialOf(*fieldQuad).GetTexture(dm::ResizeQuadEffectController::kMainTexId),
            quad.effectTexture()->texture().get());
  // No spawner exists yet, so the style is the look's own: Toon, which is 2. The one-spawner path
  // is already taken.
  EXPECT_EQ(ShaderNameOf(quad.gameObject()), "liquid LIQUID_SURFACE_PASS LIQUID_STYLE 2 LIQUID_ONE_SPAWNER");
  EXPECT_EQ(ShaderNameOf(*fieldQuad), "liquid LIQUID_FIELD_PASS LIQUID_STYLE 2 LIQUID_ONE_SPAWNER");

  auto& spawner = world->CreateObject("Spawner").AddComponent<dm::Fluxon_Spawner>();
  spawner.SimulateOnAwake = false;
  spawner.FluxonType = dm::Fluxon_Spawner::EnumTypes::Refract_Glossy;
  spawner.AlphaCutOff = 0.35f;
  // The fields are set first because this call passes on their current values. One frame later
  // both quads must have moved from style 2 to 4; if only one did, field and surface would
  // disagree.
  spawner.SetWaterParams(spawner.FillColor, spawner.StrokeColor, spawner.AlphaCutOff, 0.0f);
  RenderFrame();
  EXPECT_EQ(ShaderNameOf(quad.gameObject()), "liquid LIQUID_SURFACE_PASS LIQUID_STYLE 4 LIQUID_ONE_SPAWNER");
  EXPECT_EQ(ShaderNameOf(*fieldQuad), "liquid LIQUID_FIELD_PASS LIQUID_STYLE 4 LIQUID_ONE_SPAWNER");
  const auto cutOffs = MaterialOf(*fieldQuad).GetFloatArray(engine::Shader::PropertyId("_cutoffs"));
  ASSERT_FALSE(cutOffs.empty());
  EXPECT_FLOAT_EQ(cutOffs[0], 0.35f) << "the spawner's values reach the field quad too";
}

// The blob look computes the blob picture's falloff instead of reading it: the effect image it leaves must
// be the picture's, within the few percent the curve departs from the picture's gradient stops.
TEST_F(LiquidPassesTest, BlobLookSplatsThePicturesFalloff) {
  dm::ResizeQuadEffectController& quad = Build();
  engine::RenderSystem& render = *world->render();
  const auto blob = render.sprites().Get("Fluid/Blob");
  ASSERT_NE(blob, nullptr);
  engine::GameObject& drawn = world->CreateObject("Computed");
  drawn.SetLayer(dm::fluid::kLiquidLayer);
  // The blobs sit 5.6 units apart, so the compared stretches, -4.8 to -0.8 and 0.8 to 4.8, never
  // meet.
  drawn.transform().SetPosition({-2.8f, 0.0f, 0.0f});
  auto& computed = drawn.AddComponent<engine::SpriteRenderer>();
  dm::ApplyBlobLook(computed, render);
  // Both blobs need the same tint for the comparison, and its unequal channels make a swapped or
  // dropped one show.
  computed.SetColor({1.0f, 0.5f, 0.25f, 1.0f});
  engine::GameObject& read = world->CreateObject("Picture");
  read.SetLayer(dm::fluid::kLiquidLayer);
  read.transform().SetPosition({2.8f, 0.0f, 0.0f});
  auto& picture = read.AddComponent<engine::SpriteRenderer>();
  picture.SetSprite(blob);
  picture.SetColor({1.0f, 0.5f, 0.25f, 1.0f});
  RenderFrame();
  RenderFrame();
  ASSERT_EQ(computed.materialHandle(), dm::BlobMaterial(render)) << "every particle shares one material";

  const engine::Image effect = quad.effectTexture()->ReadPixels();
  const engine::Camera& effectCamera =
      *world->Find("LiquidCameras/1-EffectCamera")->GetComponent<engine::Camera>();
  // Viewport y runs upwards while image rows run downwards, hence 1 - y. In a 128 x 227 image,
  // viewport (0.5, 0.25) gives column 64 and row 170.25, cut to 170.
  const auto texelOf = [&](glm::vec2 point) {
    const glm::vec3 viewport = effectCamera.WorldToViewportPoint({point, 0.0f});
    return glm::ivec2(viewport.x * static_cast<float>(effect.width),
                      (1.0f - viewport.y) * static_cast<float>(effect.height));
  };
  int compared = 0;
  // A step of 0.25 is exact in binary, so the loop visits 17 points and includes both ends.
  for (float along = -2.0f; along <= 2.0f; along += 0.25f) {
    const glm::ivec2 a = texelOf({-2.8f + along, 0.0f});
    const glm::ivec2 b = texelOf({2.8f + along, 0.0f});
    const glm::u8vec4 mine = effect.At(a.x, a.y);
    const glm::u8vec4 theirs = effect.At(b.x, b.y);
    for (int channel = 0; channel < 4; ++channel) {
      EXPECT_NEAR(int{mine[channel]}, int{theirs[channel]}, 14) << "channel " << channel << " at " << along;
    }
    // Counts the points where the picture has any alpha. Without this, two empty images would
    // agree everywhere and the test would pass; more than 10 of the 17 points must be covered.
    compared += theirs.a > 0 ? 1 : 0;
  }
  EXPECT_GT(compared, 10) << "the blob covers the compared line";
}

}  // namespace
