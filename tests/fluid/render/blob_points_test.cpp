#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite_renderer.h"
#include "fluid/fluid_names.h"
#include "fluid/render/blob_look.h"
#include "liquid_fixture.h"

namespace {

constexpr int kTargetPixels = 64;  // over a view 2 units across: 32 pixels per unit

struct Blob {
  glm::vec2 at;
  glm::vec4 color;
};

struct PointCase {
  std::string name;
  float scale;  // particle scale: the blob is 4 units across at 1
  std::vector<Blob> blobs;
};

class BlobPointsTest : public liquid_test::LiquidTest {
 protected:
  void StartAfresh() {
    pointVariant.reset();
    renderer.reset();
    world.reset();
    world = std::make_unique<engine::World>();
    renderer = std::make_unique<engine::RenderSystem>(*world, *window, DM_ASSETS_DIR);
  }

  engine::RenderTexture& AddTargetCamera() {
    engine::GameObject& object = world->CreateObject("Camera");
    object.transform().SetPosition({0.0f, 0.0f, -10.0f});
    auto& camera = object.AddComponent<engine::Camera>();
    camera.SetOrthographicSize(1.0f);
    camera.SetBackgroundColor(glm::vec4(0.0f));
    camera.SetCullingMask(1u << dm::fluid::kLiquidLayer);
    camera.SetTargetTexture(engine::RenderTexture::Create(kTargetPixels, kTargetPixels, "Blobs"));
    return *camera.targetTexture();
  }

  void AddBlobs(const PointCase& tested) {
    for (const Blob& blob : tested.blobs) {
      engine::GameObject& object = world->CreateObject("Blob");
      object.SetLayer(dm::fluid::kLiquidLayer);
      object.transform().SetPosition({blob.at, 0.0f});
      object.transform().SetLocalScale({tested.scale, tested.scale, 1.0f});
      auto& sprite = object.AddComponent<engine::SpriteRenderer>();
      dm::ApplyBlobLook(sprite, *world->render());
      sprite.SetColor(blob.color);
    }
  }

  /// The target after a frame drawn with the blobs as points or as quads, and how many points went.
  engine::Image Draw(const engine::RenderTexture& target, bool points, std::size_t& pointsDrawn) {
    const std::shared_ptr<engine::Material> blob = dm::BlobMaterial(*world->render());
    if (!pointVariant) pointVariant = blob->pointVariant();
    blob->SetPointVariant(points ? pointVariant : nullptr);
    RenderFrame();
    pointsDrawn = world->render()->lastFrame().points;
    return target.ReadPixels();
  }

  std::shared_ptr<const engine::Material> pointVariant;  // the blob look's own, kept while quads draw

  static float LargestPointPixels() {
    std::array<GLfloat, 2> range{1.0f, 1.0f};
    glGetFloatv(GL_POINT_SIZE_RANGE, range.data());
    return range[1];
  }
};

constexpr glm::vec4 kMango{1.0f, 0.72f, 0.16f, 1.0f};
constexpr glm::vec4 kStrawberry{0.94f, 0.22f, 0.42f, 0.8f};

// Blobs drawn as one point each must leave the image the two-triangle quads leave: the same pixels, the
// same falloff, the same blending order; also where a blob's centre lies past the target's edge (a point
// is dropped whole once its centre leaves the view) and where a blob is too big for a point.
TEST_F(BlobPointsTest, PointsDrawTheImageTheQuadsDraw) {
  // Scale giving a blob half again as wide as the driver's largest point, in pixels of this target.
  const float tooBigScale = LargestPointPixels() * 1.5f / 32.0f / 4.0f;
  const std::vector<PointCase> cases{
      {"small blobs inside, overlapping",
       0.05f,
       {{{0.0f, 0.0f}, kMango},
        {{0.08f, 0.03f}, kStrawberry},
        {{-0.5f, 0.4f}, kMango},
        {{0.6f, -0.7f}, kStrawberry}}},
      {"centres past every edge and a corner",
       0.1f,
       {{{1.06f, 0.1f}, kMango},
        {{-1.1f, -0.3f}, kStrawberry},
        {{0.2f, 1.08f}, kMango},
        {{-0.4f, -1.15f}, kStrawberry},
        {{1.1f, 1.1f}, kMango},
        {{0.3f, 0.2f}, kStrawberry}}},
      {"too big for a point", tooBigScale, {{{0.0f, 0.0f}, kMango}}},
  };
  for (const PointCase& tested : cases) {
    SCOPED_TRACE(tested.name);
    StartAfresh();
    const engine::RenderTexture& target = AddTargetCamera();
    AddBlobs(tested);
    std::size_t pointsDrawn = 0;
    const engine::Image asPoints = Draw(target, true, pointsDrawn);
    const bool fits = tested.scale != tooBigScale;
    EXPECT_EQ(pointsDrawn, fits ? tested.blobs.size() : 0u) << "blobs small enough go as points";
    std::size_t unused = 0;
    const engine::Image asQuads = Draw(target, false, unused);
    EXPECT_EQ(unused, 0u);

    int covered = 0;
    int worst = 0;
    for (int y = 0; y < asQuads.height; ++y) {
      for (int x = 0; x < asQuads.width; ++x) {
        const glm::u8vec4 quad = asQuads.At(x, y);
        const glm::u8vec4 point = asPoints.At(x, y);
        covered += quad.a > 8 ? 1 : 0;
        for (int channel = 0; channel < 4; ++channel) {
          worst = std::max(worst, std::abs(int{quad[channel]} - int{point[channel]}));
        }
      }
    }
    EXPECT_GT(covered, 20) << "the blobs reach the target";
    EXPECT_LE(worst, 3) << "largest channel difference between the point and the quad pictures";
  }
}

}  // namespace
