/*
 * Checks how values stored in a material reach shader uniforms, and what happens when a shader or
 * a value is bad. The drawing tests set values on a material, hang it on a quad or sprite in front
 * of a 4 x 4 target, render a frame and mostly judge the pixels read back. The threshold shader
 * comes from the renderer's own library; the other tests build a library over a folder that SetUp
 * fills, so the shader files must be written before a library is asked for them.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/core/log_capture.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "render_fixture.h"
#include "test_shader_folder.h"

namespace {
using engine::Shader;
using render_test::ColorNear;

constexpr glm::u8vec4 kClear{0, 0, 0, 0};

// Picks one entry of two uniform arrays; entries the material leaves out must read as zero.
constexpr const char* kPaletteShader = R"(#version 330 core
precision mediump float;
uniform vec4 _colors[4];
uniform float _weights[4];
uniform float _pick;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  int index = int(_pick + 0.5);
  fragColor = vec4(_colors[index].rgb * _weights[index], 1.0);
}
)";

class MaterialTest : public render_test::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // A skip inside the base SetUp returns from that function alone, so it has to be checked again
    // here before going on.
    if (IsSkipped()) return;
    folder.Write("palette.frag", kPaletteShader);
    // The undeclared name makes compilation fail, and the failure test later looks for that same
    // name in the logged message.
    folder.Write("broken.frag",
                 "#version 330 core\nout vec4 fragColor;\nvoid main() { fragColor = undefinedThing; }\n");
  }

  /// A 4 x 4 target whose camera shows x and y in [-1, 1]: pixel column c covers x in [-1 + c/2, -0.5 + c/2].
  std::shared_ptr<engine::RenderTexture> SmallTarget() {
    auto target = engine::RenderTexture::Create(4, 4);
    AddCamera(target);
    return target;
  }

  // googletest builds a new fixture object for each test, so the tests do not share this folder
  // object.
  render_test::TestShaderFolder folder;
};

TEST_F(MaterialTest, ThresholdShaderCutsCoverageIntoEdgeAndBody) {
  // Premultiplied white whose coverage rises by column, as a camera leaves soft blobs over transparent
  // black; the cut-off at 0.3 with a 0.2 edge band splits the columns three ways.
  engine::Image coverage = engine::Image::Filled(4, 4, {0, 0, 0, 0});
  // With the cut-off at 0.3 the edge band runs to 0.3 + 0.2 = 0.5: 0.1 is cut, 0.35 falls in the
  // band, and 0.6 and 0.9 are body.
  constexpr std::array<std::uint8_t, 4> kAlphaByColumn{26, 89, 153, 230};  // 0.1, 0.35, 0.6, 0.9
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const auto texel = coverage.pixels.begin() + (y * 4 + x) * 4;
      // All four channels get the same byte because premultiplied white has its colour equal to
      // its alpha. Dividing 153 by 153 gives back full white.
      std::fill(texel, texel + 4, kAlphaByColumn[static_cast<std::size_t>(x)]);
    }
  }
  auto material = std::make_shared<engine::Material>(renderer->shaders().Get("threshold"), "liquid");
  ASSERT_TRUE(material->shader());
  material->SetFloat("_AlphaCutOff", 0.3f);
  material->SetFloat("_EdgeWidth", 0.2f);
  material->SetColor("_Color", {0.0f, 1.0f, 0.0f, 1.0f});
  material->SetColor("_EdgeColor", {1.0f, 0.0f, 0.0f, 1.0f});
  material->SetTexture(engine::Material::kMainTexture, engine::Texture2D::FromImage(coverage));

  auto target = SmallTarget();
  auto& quad = world->CreateObject("EffectQuad").AddComponent<engine::MeshRenderer>();
  // The quad fills the camera's view exactly, so texture column c lands on pixel column c.
  quad.SetMesh(std::make_shared<engine::Mesh>(engine::Mesh::Quad({-1.0f, -1.0f}, {1.0f, 1.0f})));
  quad.SetMaterial(material);
  RenderFrame();
  const engine::Image image = target->ReadPixels();
  EXPECT_TRUE(ColorNear(image.At(0, 2), kClear)) << "below the cut-off";
  EXPECT_TRUE(ColorNear(image.At(1, 2), {255, 0, 0, 255})) << "inside the edge band";
  EXPECT_TRUE(ColorNear(image.At(2, 2), {0, 255, 0, 255}))
      << "body: unpremultiplied texel colour times _Color";
  EXPECT_TRUE(ColorNear(image.At(3, 2), {0, 255, 0, 255}));
}

TEST_F(MaterialTest, ArraysAndFloatsReachTheShaderByNameOrId) {
  engine::ShaderLibrary library(folder.Path());
  const std::shared_ptr<Shader> palette = library.Get("palette");
  ASSERT_TRUE(palette);
  // Ids come from the name alone, without a shader instance, so one id serves both the uniform
  // lookup and the material's setters.
  const engine::ShaderProperty colors = Shader::PropertyId("_colors");
  const engine::ShaderProperty pick = Shader::PropertyId("_pick");
  // GL lists an active array uniform with [0] after its name; the lookup has to find it by the
  // bare name.
  const engine::ShaderUniform* uniform = palette->FindUniform(colors);
  ASSERT_NE(uniform, nullptr);
  EXPECT_EQ(uniform->arraySize, 4);
  EXPECT_EQ(uniform->type, engine::UniformType::Vec4);

  auto material = std::make_shared<engine::Material>(palette, "palette");
  const std::array<glm::vec4, 3> threeColors{glm::vec4(1, 0, 0, 1), glm::vec4(0, 1, 0, 1),
                                             glm::vec4(0, 0, 1, 1)};
  const std::array<float, 6> sixWeights{1.0f, 0.5f, 1.0f,
                                        1.0f, 7.0f, 7.0f};  // two more than the shader holds
  material->SetColorArray(colors, threeColors);
  material->SetFloatArray("_weights", sixWeights);
  // The material keeps the three entries it was given; it does not pad them to the shader's four.
  EXPECT_EQ(material->GetColorArray(colors).size(), 3u);

  auto target = SmallTarget();
  AddSprite(Solid({255, 255, 255, 255}), {0, 0, 0}, {2, 2}).SetMaterial(material);
  // Pick 1 is green times 0.5, about 128. Pick 3 has weight 1 but no colour, so it reads zero and
  // leaves black; alpha stays 255 because the shader writes 1.0.
  const struct {
    float pick;
    glm::u8vec4 expected;
  } cases[] = {
      {1.0f, {0, 128, 0, 255}}, {2.0f, {0, 0, 255, 255}}, {3.0f, {0, 0, 0, 255}} /* entry 3 never given */};
  for (const auto& tested : cases) {
    // The material has already been drawn after the first pass, so a changed value must still
    // reach the shader on the next frame.
    material->SetFloat(pick, tested.pick);
    RenderFrame();
    EXPECT_TRUE(ColorNear(target->ReadPixels().At(1, 1), tested.expected)) << "pick " << tested.pick;
  }
}

TEST_F(MaterialTest, ValuesOfOneMaterialDoNotLeakIntoAnotherOnTheSameShader) {
  engine::ShaderLibrary library(folder.Path());
  const std::shared_ptr<Shader> palette = library.Get("palette");
  ASSERT_TRUE(palette);
  auto tinted = std::make_shared<engine::Material>(palette, "tinted");
  const std::array<glm::vec4, 1> red{glm::vec4(1, 0, 0, 1)};
  const std::array<float, 1> full{1.0f};
  tinted->SetColorArray("_colors", red);
  tinted->SetFloatArray("_weights", full);
  // Uniform values live in the GL program, which both materials share. The left sprite is
  // registered first and draws first on the tie, so without a reset its red would still be set
  // when this material draws. Neither material sets _pick, so both read entry 0.
  auto untouched = std::make_shared<engine::Material>(palette, "untouched");

  auto target = SmallTarget();
  auto& left = AddSprite(Solid({255, 255, 255, 255}), {-0.5f, 0.0f, 0.0f}, {1.0f, 2.0f});
  left.SetMaterial(tinted);
  auto& right = AddSprite(Solid({255, 255, 255, 255}), {0.5f, 0.0f, 0.0f}, {1.0f, 2.0f});
  right.SetMaterial(untouched);
  RenderFrame();
  const engine::Image image = target->ReadPixels();
  EXPECT_TRUE(ColorNear(image.At(0, 1), {255, 0, 0, 255}));
  EXPECT_TRUE(ColorNear(image.At(3, 1), {0, 0, 0, 255})) << "unset values read as zero";
  EXPECT_EQ(renderer->lastFrame().drawCalls, 2);
}

TEST_F(MaterialTest, ShaderFailuresNameTheFileAndAreReportedOnce) {
  engine::ShaderLibrary library(folder.Path());
  engine::log::ScopedLogCapture capture;
  EXPECT_EQ(library.Get("broken"), nullptr);
  // The second request must fail again without compiling noise: it still returns null but adds no
  // log line.
  EXPECT_EQ(library.Get("broken"), nullptr);
  EXPECT_EQ(library.Get("missing"), nullptr);
  const auto lines = capture.Lines();
  ASSERT_EQ(lines.size(), 2u) << "each failing name is logged once";
  EXPECT_EQ(lines[0].module, "render");
  EXPECT_NE(lines[0].message.find("broken.frag"), std::string::npos) << lines[0].message;
  EXPECT_NE(lines[0].message.find("undefinedThing"), std::string::npos) << "GL's own reason is kept";
  EXPECT_NE(lines[1].message.find("missing.frag"), std::string::npos) << lines[1].message;
  EXPECT_EQ(library.Get("palette"), library.Get("palette")) << "a good shader is compiled once";
}

TEST_F(MaterialTest, AValueOfTheWrongKindWarnsOnceAndIsNotUploaded) {
  engine::ShaderLibrary library(folder.Path());
  auto material = std::make_shared<engine::Material>(library.Get("palette"), "mixed-up");
  engine::log::ScopedLogCapture capture;
  material->SetColor("_pick", {1, 1, 1, 1});
  // A different value for the same property, so the single warning is tied to the property and not
  // to the value.
  material->SetColor("_pick", {0, 1, 1, 1});
  EXPECT_EQ(capture.Lines().size(), 1u);
  EXPECT_TRUE(capture.Contains(engine::log::Level::Warn, "_pick"));
  auto target = SmallTarget();
  AddSprite(Solid({255, 255, 255, 255}), {0, 0, 0}, {2, 2}).SetMaterial(material);
  RenderFrame();
  // Sending a vec4 to a float uniform raises GL_INVALID_OPERATION, so an upload of the rejected
  // colour would show up here.
  EXPECT_TRUE(engine::gl::CheckError("drawing a mismatched material"));
}

}  // namespace
