/*
 * Checks how the render system sorts and merges geometry, and how blend modes combine with the
 * target. Three parameterised suites each take a table row through GetParam, register quads or
 * sprites, render one frame and compare the frame's counters or a pixel with the row. Sorting
 * comes before merging: sources are ordered by sorting order, then depth, then registration, and
 * neighbours in that sequence share a draw call only while texture, material and blend mode stay
 * the same.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "render_fixture.h"
#include "test_quad.h"

namespace {
using engine::BlendMode;
using render_test::TestQuad;

// The tables fill this by position and lean on the defaults: {1, 5} means texture 1 at order 5
// with no material. Reordering the fields would change the meaning of the rows.
struct QuadSpec {
  int texture = 0;  // index into the case's textures
  int order = 0;
  float z = 0.0f;
  int material = -1;  // -1: none, else index into the case's materials
  BlendMode blend = BlendMode::Alpha;
};

struct BatchCase {
  std::string name;
  // googletest finds this by argument-dependent lookup when it prints a parameter; without it a
  // failure would show the struct's raw bytes.
  friend void PrintTo(const BatchCase& tested, std::ostream* out) { *out << tested.name; }
  std::vector<QuadSpec> quads;  // in registration order
  int drawCalls;
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class RenderBatching : public render_test::RenderTest, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(RenderBatching, MergesNeighboursWithTheSameState) {
  const BatchCase& tested = GetParam();
  const std::shared_ptr<engine::Texture2D> textures[] = {Solid({255, 0, 0, 255}), Solid({0, 0, 255, 255})};
  const std::shared_ptr<engine::Shader> spriteShader = renderer->shaders().Get("sprite");
  ASSERT_TRUE(spriteShader);
  // Both materials use the same shader, so a split between them comes from the material itself and
  // not from a shader change.
  const std::array materials{std::make_shared<engine::Material>(spriteShader, "first"),
                             std::make_shared<engine::Material>(spriteShader, "second")};
  AddCamera(engine::RenderTexture::Create(16, 16));

  // The renderer registers each quad by reference, so its address must not change. Holding
  // pointers keeps the quads in place while the vector grows.
  std::vector<std::unique_ptr<TestQuad>> quads;
  for (const QuadSpec& quadSpec : tested.quads) {
    auto quad = std::make_unique<TestQuad>(textures[quadSpec.texture], quadSpec.order, quadSpec.z);
    if (quadSpec.material >= 0) quad->shownMaterial = materials[static_cast<std::size_t>(quadSpec.material)];
    quad->blend = quadSpec.blend;
    renderer->Add(*quad);
    quads.push_back(std::move(quad));
  }
  RenderFrame();
  EXPECT_EQ(renderer->lastFrame().drawCalls, tested.drawCalls);
  // Merging changes the number of draw calls but not the geometry: each quad still counts four
  // vertices and two triangles.
  EXPECT_EQ(renderer->lastFrame().vertices, 4 * tested.quads.size());
  EXPECT_EQ(renderer->lastFrame().triangles, 2 * tested.quads.size());
}

// SortingRegroupsByDepth has depths 1, 5, 1: the far quad with texture 1 goes first, then the two
// with texture 0, giving 2 calls. RegistrationInterleaveSplits ties on order and depth, so its
// textures stay 0, 1, 0 and cost 3 calls; the sort does not regroup by texture.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderBatching,
    ::testing::Values(BatchCase{"SameTextureMerges", {{0}, {0}, {0}, {0}, {0}}, 1},
                      BatchCase{"SameTextureAcrossOrdersMerges", {{0, 2}, {0, 0}, {0, 1}}, 1},
                      BatchCase{"TextureChangeSplits", {{0}, {0}, {1}, {1}}, 2},
                      BatchCase{"OrderInterleaveSplits", {{0, 0}, {1, 1}, {0, 2}}, 3},
                      BatchCase{"RegistrationInterleaveSplits", {{0}, {1}, {0}}, 3},
                      BatchCase{"SortingRegroupsByOrder", {{0, 0}, {1, 5}, {0, 0}}, 2},
                      BatchCase{"SortingRegroupsByDepth", {{0, 0, 1.0f}, {1, 0, 5.0f}, {0, 0, 1.0f}}, 2},
                      BatchCase{"MaterialChangeSplits",
                                {{0, 0, 0.0f, -1}, {0, 0, 0.0f, 0}, {0, 0, 0.0f, 0}, {0, 0, 0.0f, 1}},
                                3},
                      BatchCase{"BlendChangeSplits",
                                {{0, 0, 0.0f, -1, BlendMode::Alpha},
                                 {0, 0, 0.0f, -1, BlendMode::Additive},
                                 {0, 0, 0.0f, -1, BlendMode::Premultiplied},
                                 {0, 0, 0.0f, -1, BlendMode::Premultiplied}},
                                3},
                      BatchCase{"NothingToDraw", {}, 0}),
    [](const ::testing::TestParamInfo<BatchCase>& tested) { return tested.param.name; });

// Which of two overlapping sprites ends up on top.
struct OverlapCase {
  std::string name;
  friend void PrintTo(const OverlapCase& tested, std::ostream* out) { *out << tested.name; }
  int redOrder;
  float redZ;
  int blueOrder;
  float blueZ;
  bool blueOnTop;
};

class RenderOrder : public render_test::RenderTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(RenderOrder, SortsByOrderThenFarDepthFirstThenRegistration) {
  const OverlapCase& tested = GetParam();
  auto target = engine::RenderTexture::Create(8, 8);
  AddCamera(target);
  const auto white = Solid({255, 255, 255, 255});
  // Red is registered before blue, which decides the tie case. Both sprites cover the whole view,
  // so any pixel shows the winner.
  AddSprite(white, {0.0f, 0.0f, tested.redZ}, {4.0f, 4.0f}, tested.redOrder, {1.0f, 0.0f, 0.0f, 1.0f});
  AddSprite(white, {0.0f, 0.0f, tested.blueZ}, {4.0f, 4.0f}, tested.blueOrder, {0.0f, 0.0f, 1.0f, 1.0f});
  RenderFrame();
  const glm::u8vec4 expected = tested.blueOnTop ? glm::u8vec4(0, 0, 255, 255) : glm::u8vec4(255, 0, 0, 255);
  EXPECT_TRUE(render_test::ColorNear(target->ReadPixels().At(4, 4), expected));
  // The tints differ but do not split the batch. GL draws triangles in submission order, so the
  // overlap still comes out right within one call.
  EXPECT_EQ(renderer->lastFrame().drawCalls, 1) << "both share the white texture";
}

// The camera sits at z -10 looking towards +z, so a larger z is farther away. With red at 0 and
// blue at 5, blue draws first and red covers it.
INSTANTIATE_TEST_SUITE_P(Cases, RenderOrder,
                         ::testing::Values(OverlapCase{"HigherOrderOnTop", 1, 0.0f, 0, 0.0f, false},
                                           OverlapCase{"HigherOrderWinsOverDepth", 0, -5.0f, 1, 5.0f, true},
                                           OverlapCase{"NearerDrawsLast", 0, 0.0f, 0, 5.0f, false},
                                           OverlapCase{"FartherDrawsFirst", 0, 3.0f, 0, -1.0f, true},
                                           OverlapCase{"LaterRegisteredOnTopOnTies", 0, 0.0f, 0, 0.0f, true}),
                         [](const ::testing::TestParamInfo<OverlapCase>& tested) {
                           return tested.param.name;
                         });

// Straight-alpha red at half opacity over a 20 % grey target.
struct BlendCase {
  std::string name;
  friend void PrintTo(const BlendCase& tested, std::ostream* out) { *out << tested.name; }
  BlendMode blend;
  glm::vec4 expected;
};

class RenderBlend : public render_test::RenderTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(RenderBlend, CombinesWithTheTarget) {
  const BlendCase& tested = GetParam();
  auto target = engine::RenderTexture::Create(4, 4);
  AddCamera(target, 1.0f, {0.2f, 0.2f, 0.2f, 1.0f});
  TestQuad quad(Solid({255, 255, 255, 255}), 0);
  // Twice the camera's half-height, so the quad covers the sampled pixel and the whole target.
  quad.halfSize = glm::vec2(2.0f);
  quad.color = {1.0f, 0.0f, 0.0f, 0.5f};
  quad.blend = tested.blend;
  renderer->Add(quad);
  RenderFrame();
  EXPECT_TRUE(render_test::ColorNear(target->ReadPixels().At(1, 1), render_test::Bytes(tested.expected)));
}

// Alpha red is 1.0 * 0.5 + 0.2 * 0.5 = 0.6; additive red is 0.5 + 0.2 = 0.7. Premultiplied expects
// the same as alpha, so the quad's straight colour has to be multiplied by its alpha before
// blending; otherwise red would be 1.0 + 0.1 and saturate.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderBlend,
    ::testing::Values(BlendCase{"Alpha", BlendMode::Alpha, {0.6f, 0.1f, 0.1f, 1.0f}},
                      BlendCase{"Premultiplied", BlendMode::Premultiplied, {0.6f, 0.1f, 0.1f, 1.0f}},
                      BlendCase{"Additive", BlendMode::Additive, {0.7f, 0.2f, 0.2f, 1.0f}}),
    [](const ::testing::TestParamInfo<BlendCase>& tested) { return tested.param.name; });

}  // namespace
