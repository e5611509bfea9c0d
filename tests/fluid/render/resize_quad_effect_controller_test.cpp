/*
 * Exercises the controller that keeps the liquid's offscreen images and refits the screen quad
 * around the reported particles. Tests assemble the rig, pass positions to the static
 * setMinMaxParticlePosition, which reaches the quad through a shared instance, and render a frame
 * so that images are made and the mesh is refitted. Results are read from the textures, the
 * material, the bounds or the mesh corners in world units. Order matters: a report must come
 * before the frame that is to fit it, and bounds outlive the frame they were reported in.
 */
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/resources/resources.h"
#include "engine/scene/transform.h"
#include "fluid/fluid_templates.h"
#include "fluid/fluxon_spawner.h"
#include "fluid/metaball_particle_class.h"
#include "fluid/render/liquid_rendering.h"
#include "fluid/render/resize_quad_effect_controller.h"
#include "liquid_fixture.h"
#include "support/captured_log.h"

namespace {

using dm::ResizeQuadEffectController;

// A 1080 x 1920 main camera of half-height 10. The effect camera's 128 x 227 image shows y in -10..10 and x a
// hair wider than the main view's -5.625..5.625 (227 is rounded down); the quad stops at the effect view.
constexpr glm::ivec2 kPortrait{1080, 1920};
// 128 * 1920 / 1080 is 227.56, cut to 227, so the half-width comes to about 5.639.
constexpr float kEffectHalfWidth = 10.0f * 128.0f / 227.0f;
constexpr glm::vec2 kViewMin{-kEffectHalfWidth, -10.0f};
constexpr glm::vec2 kViewMax{kEffectHalfWidth, 10.0f};

class ResizeQuadTest : public liquid_test::LiquidTest {
 protected:
  // kViewMin and kViewMax are worked out for the default sample size of 128, so tests that compare
  // against them must keep it.
  ResizeQuadEffectController& Build(int sampleSize = 128, int fieldScale = 1) {
    AddMainCamera(kPortrait);
    dm::LiquidLook look;
    look.sampleSize = sampleSize;
    look.fieldScale = fieldScale;
    ResizeQuadEffectController* quad = dm::BuildLiquidRendering(*world, look);
    EXPECT_NE(quad, nullptr);
    return *quad;
  }

  static engine::Material& MaterialOf(ResizeQuadEffectController& quad) {
    return *quad.gameObject().GetComponent<engine::MeshRenderer>()->materialHandle();
  }

  /// The quad's corners in world units: lower-left, upper-left, upper-right, lower-right.
  static std::vector<glm::vec3> WorldCorners(const ResizeQuadEffectController& quad) {
    std::vector<glm::vec3> corners;
    for (const engine::SpriteVertex& vertex : quad.mesh->vertices()) {
      // The mesh holds local positions; the transform brings them into the space in which
      // particles are reported.
      corners.push_back(quad.transform().TransformPoint(vertex.position));
    }
    return corners;
  }
};

TEST_F(ResizeQuadTest, MakesBothImagesOfTheSampleWidthAndTheMainCameraShape) {
  ResizeQuadEffectController& quad = Build(128);
  RenderFrame();

  ASSERT_NE(quad.effectTexture(), nullptr);
  ASSERT_NE(quad.backgroundTexture(), nullptr);
  EXPECT_EQ(quad.effectTexture()->size(), glm::ivec2(128, 227));
  EXPECT_EQ(quad.backgroundTexture()->size(), glm::ivec2(128, 227));
  engine::Material& material = MaterialOf(quad);
  // The effect image is bound under two properties, this one and kEffectTexId, so a remade image
  // has to be set on both.
  EXPECT_EQ(material.GetTexture(ResizeQuadEffectController::kMainTexId),
            quad.effectTexture()->texture().get());
  EXPECT_EQ(material.GetTexture(ResizeQuadEffectController::kEffectTexId),
            quad.effectTexture()->texture().get());
  EXPECT_EQ(material.GetTexture(ResizeQuadEffectController::kBackgroundTexId),
            quad.backgroundTexture()->texture().get());
  EXPECT_EQ(material.GetFloat(ResizeQuadEffectController::kFlipTexId), 0.0f);

  engine::GameObject* effectCamera = world->Find("1-EffectCamera");
  engine::GameObject* backgroundCamera = world->Find("0-BGCamera");
  ASSERT_NE(effectCamera, nullptr);
  ASSERT_NE(backgroundCamera, nullptr);
  EXPECT_EQ(effectCamera->GetComponent<engine::Camera>()->targetTexture(), quad.effectTexture());
  EXPECT_EQ(backgroundCamera->GetComponent<engine::Camera>()->targetTexture(), quad.backgroundTexture());
  // The whole mask is compared, not just one bit: the effect camera draws the liquid layer and
  // nothing else. As the main camera does not see that layer, the blobs reach its view only by way
  // of the quad.
  EXPECT_EQ(effectCamera->GetComponent<engine::Camera>()->cullingMask(), 1u << dm::fluid::kLiquidLayer);
  EXPECT_FALSE(engine::Camera::Main()->Sees(dm::fluid::kLiquidLayer));
}

// The field image may be finer than the splat: a whole multiple of it on each side, so both show the very
// same view and the screen quad's corners read the field where the effect camera saw them.
TEST_F(ResizeQuadTest, FieldImageIsTheEffectImageTimesTheFieldScale) {
  ResizeQuadEffectController& quad = Build(128, 2);
  RenderFrame();
  ASSERT_NE(quad.effectTexture(), nullptr);
  ASSERT_NE(quad.fieldTexture(), nullptr);
  EXPECT_EQ(quad.effectTexture()->size(), glm::ivec2(128, 227)) << "the effect image stays the sample size";
  // The scale multiplies the size already rounded: 2 * 227 = 454. Working from a width of 256
  // would give 455 instead, a slightly different shape and so a different view.
  EXPECT_EQ(quad.fieldTexture()->size(), glm::ivec2(256, 454));
  EXPECT_EQ(MaterialOf(quad).GetTexture(ResizeQuadEffectController::kFieldTexId),
            quad.fieldTexture()->texture().get());
}

TEST_F(ResizeQuadTest, LostEffectTargetIsRemadeAtTheNextFrame) {
  ResizeQuadEffectController& quad = Build(256);
  RenderFrame();
  const auto first = quad.effectTexture();
  // This takes the target off the camera at once, without putting a new one in its place; the next
  // frame has to notice the gap and fill it.
  quad.AboutToRebuildAll();
  EXPECT_EQ(quad.cam->targetTexture(), nullptr);
  RenderFrame();
  ASSERT_NE(quad.cam->targetTexture(), nullptr);
  EXPECT_NE(quad.cam->targetTexture(), first);
  // 256 * 1920 / 1080 is 455.1, cut to 455.
  EXPECT_EQ(quad.cam->targetTexture()->size(), glm::ivec2(256, 455));
}

TEST_F(ResizeQuadTest, SampleSizeDoublesFromThirtyTwo) {
  struct Case {
    int steps;
    int pixels;
  };
  // The size is 32 doubled once per step: 2 steps give 32 * 4 = 128 and 5 give 32 * 32 = 1024. The
  // -3 case shows that negative steps stop at 32 instead of halving it.
  for (const Case& c : {Case{-3, 32}, Case{0, 32}, Case{1, 64}, Case{2, 128}, Case{3, 256}, Case{5, 1024}}) {
    EXPECT_EQ(ResizeQuadEffectController::getSampleSize(c.steps), c.pixels) << "steps " << c.steps;
  }
}

TEST_F(ResizeQuadTest, ZeroSampleSizeLogsAndMakesNoImage) {
  // Capturing starts before Build, so an error logged while the rig is assembled is counted too.
  dm::test::CapturedLog log;
  ResizeQuadEffectController& quad = Build(0);
  RenderFrame();
  RenderFrame();
  // Two frames have run, so a count of one also shows that the error is not repeated every frame.
  EXPECT_EQ(log.Count("error", "Sample tex is size 0"), 1u);
  EXPECT_EQ(quad.effectTexture(), nullptr);
  EXPECT_EQ(quad.backgroundTexture(), nullptr);
  EXPECT_EQ(quad.cam->targetTexture(), nullptr);
  EXPECT_EQ(MaterialOf(quad).GetTexture(ResizeQuadEffectController::kMainTexId), nullptr);
}

// Each case is one frame's reports; the quad spans them plus the report radius, cut at the view's edges.
TEST_F(ResizeQuadTest, QuadFitsTheReportedParticlesInsideTheView) {
  struct Case {
    const char* name;
    std::vector<glm::vec2> particles;
    float radius;
    glm::vec2 min;
    glm::vec2 max;
  };
  // Comes to 0.054, so the single particle at (1, 2) gives a quad from (0.946, 1.946) to (1.054,
  // 2.054).
  const float r = 0.45f * 0.12f;
  // Each side is cut on its own. With particles at (0, 0) and (8, 12), 8 is past 5.639 and 12 is
  // past 10, so the upper-right corner becomes the view's corner while the lower-left stays at -r.
  const std::vector<Case> cases = {
      {"one particle", {{1.0f, 2.0f}}, r, {1.0f - r, 2.0f - r}, {1.0f + r, 2.0f + r}},
      {"a spread",
       {{-1.0f, -3.0f}, {2.0f, 4.0f}, {0.5f, 0.0f}},
       r,
       {-1.0f - r, -3.0f - r},
       {2.0f + r, 4.0f + r}},
      {"past the right and top", {{0.0f, 0.0f}, {8.0f, 12.0f}}, r, {-r, -r}, kViewMax},
      {"past the left and bottom", {{-9.0f, -11.0f}, {1.0f, 1.0f}}, r, kViewMin, {1.0f + r, 1.0f + r}},
  };
  ResizeQuadEffectController& quad = Build();
  RenderFrame();
  for (const Case& c : cases) {
    // Starts the case from fresh bounds, so that the particles of the case before cannot widen
    // them.
    quad.resetMinMax();
    for (glm::vec2 at : c.particles)
      ResizeQuadEffectController::setMinMaxParticlePosition({at, 0.0f}, c.radius);
    // The mesh is refitted during the frame, so the reports above have to be in before it and the
    // corners are read after it.
    RenderFrame();
    const std::vector<glm::vec3> corners = WorldCorners(quad);
    ASSERT_EQ(corners.size(), 4u) << c.name;
    // Listed in the order of WorldCorners, because the loop compares corner by corner.
    const glm::vec2 expected[4] = {c.min, {c.min.x, c.max.y}, c.max, {c.max.x, c.min.y}};
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(corners[i].x, expected[i].x, 1e-4f) << c.name << ", corner " << i;
      EXPECT_NEAR(corners[i].y, expected[i].y, 1e-4f) << c.name << ", corner " << i;
    }
  }
  // Fitting moves the vertices and leaves the object where it was, at z = 10.
  EXPECT_EQ(quad.transform().position(), glm::vec3(0.0f, 0.0f, 10.0f));
}

TEST_F(ResizeQuadTest, QuadCornersSampleTheEffectImageWhereTheCameraSawThem) {
  ResizeQuadEffectController& quad = Build();
  RenderFrame();
  ResizeQuadEffectController::setMinMaxParticlePosition({1.0f, 2.0f, 0.0f}, 0.5f);
  RenderFrame();
  const std::vector<glm::vec3> corners = WorldCorners(quad);
  ASSERT_EQ(corners.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    // A corner's uv is its fraction of the effect view. The particle at (1, 2) with radius 0.5
    // puts the lower-left corner at (0.5, 1.5), which gives u = (0.5 + 5.639) / 11.278 = 0.544 and
    // v = (1.5 + 10) / 20 = 0.575.
    const glm::vec2 expected = (glm::vec2(corners[i]) - kViewMin) / (kViewMax - kViewMin);
    EXPECT_NEAR(quad.mesh->vertices()[i].uv.x, expected.x, 1e-4f) << "corner " << i;
    EXPECT_NEAR(quad.mesh->vertices()[i].uv.y, expected.y, 1e-4f) << "corner " << i;
  }
}

TEST_F(ResizeQuadTest, BoundsKeepTheirLastValueWhenNoParticleReports) {
  ResizeQuadEffectController& quad = Build();
  ResizeQuadEffectController::setMinMaxParticlePosition({1.0f, 2.0f, 0.0f}, 0.1f);
  ResizeQuadEffectController::setMinMaxParticlePosition({-1.0f, 3.0f, 0.0f}, 0.2f);
  // The order is min x, min y, max x, max y of the bare positions. The radius is kept apart and is
  // added only when the quad is fitted.
  EXPECT_EQ(quad.cullingRect, glm::vec4(-1.0f, 2.0f, 1.0f, 3.0f));
  // The second report widened the bounds, so its 0.2 replaced the first one's 0.1.
  EXPECT_EQ(quad.radius, 0.2f);
  // A report inside the bounds changes nothing, not even the radius.
  ResizeQuadEffectController::setMinMaxParticlePosition({0.0f, 2.5f, 0.0f}, 0.9f);
  EXPECT_EQ(quad.radius, 0.2f);
  RenderFrame();
  RenderFrame();
  // Two frames without a report leave the bounds alone, so the quad still has something to fit to
  // when the liquid is quiet.
  EXPECT_EQ(quad.cullingRect, glm::vec4(-1.0f, 2.0f, 1.0f, 3.0f));
}

TEST_F(ResizeQuadTest, RebuildTexturesKeepsOneQuadAndSetsItsFlip) {
  ResizeQuadEffectController& quad = Build();
  RenderFrame();
  const auto firstImage = quad.effectTexture();
  engine::GameObject& extra =
      world->CreateObject("EffectQuad", &quad.transform().parent()->gameObject().transform());
  extra.AddComponent<engine::MeshRenderer>();
  extra.AddComponent<ResizeQuadEffectController>();
  // The reference turns false once its object is destroyed, so it can still be tested after the
  // rebuild, when the plain reference must no longer be used.
  engine::Ref<engine::GameObject> extraRef = extra;
  EXPECT_EQ(ResizeQuadEffectController::Existing(), &quad) << "the first quad to wake stays the instance";

  // The call has three effects, checked after the next frame: the extra quad goes, the flip flag
  // follows the argument, and the effect image is a new one. The later calls show that the flag
  // changes without waiting for a frame.
  ResizeQuadEffectController::RebuildTextures(1);
  RenderFrame();
  EXPECT_FALSE(extraRef) << "the second quad's object is destroyed";
  EXPECT_EQ(ResizeQuadEffectController::Existing(), &quad);
  EXPECT_TRUE(quad.FlipTexture);
  EXPECT_NE(quad.effectTexture(), firstImage);
  ResizeQuadEffectController::RebuildTextures(7);
  EXPECT_TRUE(quad.FlipTexture) << "values other than 0 and 1 leave the flag";
  ResizeQuadEffectController::RebuildTextures(0);
  EXPECT_FALSE(quad.FlipTexture);
}

TEST_F(ResizeQuadTest, AReportWithoutAnInstanceAdoptsTheFirstQuad) {
  ResizeQuadEffectController& quad = Build();
  RenderFrame();
  // A quad made while another is the instance, which then goes.
  engine::GameObject& extra = world->CreateObject("EffectQuad", quad.transform().parent());
  extra.AddComponent<engine::MeshRenderer>();
  // Waking while another quad is the instance does not take its place, so this one stays in the
  // background for now.
  auto& second = extra.AddComponent<ResizeQuadEffectController>();
  // Destroying the instance clears it but does not promote the quad that is left; that waits for
  // the next report.
  world->DestroyImmediate(quad.gameObject());
  EXPECT_EQ(ResizeQuadEffectController::Existing(), nullptr);

  // With no instance set, the report has to search the scene, adopt the remaining quad and still
  // record its own position, all in one call. A first report is a single point, so the minimum and
  // maximum are equal.
  ResizeQuadEffectController::setMinMaxParticlePosition({1.0f, 1.0f, 0.0f}, 0.1f);
  EXPECT_EQ(ResizeQuadEffectController::Existing(), &second);
  EXPECT_EQ(second.cullingRect, glm::vec4(1.0f, 1.0f, 1.0f, 1.0f));
  // No frame has been rendered since this quad was made, so its image cannot depend on one.
  EXPECT_NE(second.effectTexture(), nullptr);
}

TEST_F(ResizeQuadTest, LiquidWithoutAQuadLogsOneLineNotOnePerParticle) {
  AddMainCamera(kPortrait);
  const dm::test::CapturedLog log;
  for (int frame = 0; frame < 3; ++frame) {
    for (int particle = 0; particle < 50; ++particle) {
      ResizeQuadEffectController::setMinMaxParticlePosition({0.1f * particle, 0.0f, 0.0f}, 0.1f);
    }
    RenderFrame();
  }
  EXPECT_EQ(ResizeQuadEffectController::Existing(), nullptr);
  // 3 frames of 50 reports make 150 failed reports, yet one line: the message is held back across
  // frames as well as within one.
  EXPECT_EQ(log.Count("error", "no EffectQuad"), 1u);
}

/// Reports one particle in its Update, one unit further right every frame, as a falling stream would.
class MovingReporter final : public engine::Component {
 public:
  void Update() override {
    x += 1.0f;
    ResizeQuadEffectController::setMinMaxParticlePosition({x, 0.0f, 0.0f}, 0.1f);
  }
  // The test compares the corners with this field and not with a fixed number, so it does not
  // depend on how many updates have run.
  float x = -4.0f;
};

// Guards the order within a frame: reports made in Update first, fitting afterwards. If the quad
// were fitted first, its corners would trail by one unit, ten times the radius and far beyond the
// tolerance.
TEST_F(ResizeQuadTest, TheQuadFitsThisFramesReportsNotTheLastFrames) {
  ResizeQuadEffectController& quad = Build();
  auto& reporter = world->CreateObject("reporter").AddComponent<MovingReporter>();
  RenderFrame();
  RenderFrame();
  const std::vector<glm::vec3> corners = WorldCorners(quad);
  ASSERT_EQ(corners.size(), 4u);
  EXPECT_NEAR(corners[0].x, reporter.x - 0.1f, 1e-4f) << "this frame's particle, one radius out";
  EXPECT_NEAR(corners[2].x, reporter.x + 0.1f, 1e-4f);
}

TEST_F(ResizeQuadTest, TheBackgroundIsDrawnOnlyForTheStylesThatReadIt) {
  AddMainCamera(kPortrait);
  dm::LiquidLook look;
  look.style = dm::LiquidStyle::Regular;
  ResizeQuadEffectController* quad = dm::BuildLiquidRendering(*world, look);
  ASSERT_NE(quad, nullptr);
  const engine::GameObject* cameraObject = world->Find("LiquidCameras/0-BGCamera");
  ASSERT_NE(cameraObject, nullptr);
  const auto* background = cameraObject->GetComponent<engine::Camera>();
  // Regular stands at both ends so that the camera also has to switch off again after
  // RefractGlossy had it on.
  const struct {
    dm::LiquidStyle style;
    bool drawn;
  } cases[] = {{dm::LiquidStyle::Regular, false},      {dm::LiquidStyle::Refracting, true},
               {dm::LiquidStyle::Toon, false},         {dm::LiquidStyle::Glossy, false},
               {dm::LiquidStyle::RefractGlossy, true}, {dm::LiquidStyle::Regular, false}};
  for (const auto& c : cases) {
    // The style is changed on the material of a finished rig, so the background camera must follow
    // the material from frame to frame and not the look it was built with.
    MaterialOf(*quad).SetFloat(ResizeQuadEffectController::kToonId, static_cast<float>(c.style));
    RenderFrame();
    EXPECT_EQ(background->enabled(), c.drawn) << "style " << static_cast<int>(c.style);
  }
}

TEST_F(ResizeQuadTest, SetSortingOrdersTheQuadRenderer) {
  ResizeQuadEffectController& quad = Build();
  quad.SetSorting(5);
  EXPECT_EQ(quad.gameObject().GetComponent<engine::MeshRenderer>()->sortingOrder(), 5);
}

// At the hand-over the drink rides its cup as the cup shrinks: a particle reports the size it is drawn
// at, and the surface shader is told the blob's size, so the liquid is smoothed to its particles and not
// into a halo around the small glass.
TEST_F(ResizeQuadTest, AParticleOnAShrunkParentReportsTheSizeItIsDrawnAt) {
  ResizeQuadEffectController& quad = Build();
  // The particle template has to be registered before the Load below asks for it by path.
  dm::RegisterFluidTemplates(world->resources());
  auto& spawner = world->CreateObject("Spawner").AddComponent<dm::Fluxon_Spawner>();
  spawner.DropObject = world->resources().Load(dm::kParticleTemplatePath);
  spawner.SimulateOnAwake = false;
  spawner.DropCount = 1;
  spawner.LifeTime = -1.0f;
  spawner.SpawnAll();
  dm::MetaballParticleClass* particle = spawner.ParticleAt(0);
  ASSERT_NE(particle, nullptr);
  RenderFrame();
  RenderFrame();
  const float fullRadius = quad.radius;
  const float fullBlob = MaterialOf(quad).GetFloat(engine::Shader::PropertyId("_BlobTexels"));
  // Were either baseline zero, half of it would be zero as well and the checks at the end would
  // prove nothing.
  ASSERT_GT(fullRadius, 0.0f);
  ASSERT_GT(fullBlob, 0.0f);

  engine::GameObject& cup = world->CreateObject("Cup");
  cup.transform().SetPosition({1.0f, 0.0f, 0.0f});
  cup.transform().SetLocalScale({0.5f, 0.5f, 1.0f});
  // With false the particle keeps its local transform and so takes on the cup's scale of 0.5.
  // Keeping its world size instead would cancel the shrinking that the test is about.
  particle->transform().SetParent(&cup.transform(), false);
  RenderFrame();
  RenderFrame();
  // Only the ratio to the baseline is checked, so the template's own size may change without
  // touching this test.
  EXPECT_NEAR(quad.radius, fullRadius * 0.5f, 1e-5f);
  EXPECT_NEAR(MaterialOf(quad).GetFloat(engine::Shader::PropertyId("_BlobTexels")), fullBlob * 0.5f, 1e-4f);
}

}  // namespace
