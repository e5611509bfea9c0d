/*
 * Checks the camera's coordinate conversions, clip range, rotation and layer mask as plain
 * arithmetic, with nothing drawn. Each test builds a camera through MakeCamera, and the conversion
 * tests compare its answers with hand-worked numbers through Near. Those numbers rest on the
 * half-height of 5 and the fallback screen, so changing either one moves them.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/render/camera.h"
#include "support/world_fixture.h"

namespace {

// No render system here: the camera sees the fallback 540 x 960 screen, so a half-height of 5 shows
// 2 * 5 * 0.5625 = 5.625 units across.
class CameraMath : public testing_support::WorldTest {
 protected:
  engine::Camera& MakeCamera(glm::vec3 position, glm::vec3 eulerDegrees = glm::vec3(0.0f)) {
    engine::GameObject& object = world->CreateObject("Camera");
    object.transform().SetPosition(position);
    object.transform().SetEulerAngles(eulerDegrees);
    auto& camera = object.AddComponent<engine::Camera>();
    camera.SetOrthographicSize(5.0f);
    return camera;
  }
};

::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-3f) {
  // The comparison is a strict less-than per component, so a difference equal to the tolerance
  // fails, and so does a NaN.
  if (glm::all(glm::epsilonEqual(actual, expected, tolerance))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got (" << actual.x << ", " << actual.y << ", " << actual.z << "), want (" << expected.x << ", "
         << expected.y << ", " << expected.z << ")";
}

TEST_F(CameraMath, WorldAndScreenPointsConvertBothWays) {
  const engine::Camera& camera = MakeCamera({1.0f, 2.0f, -10.0f});
  ASSERT_EQ(camera.pixelSize(), engine::Camera::kFallbackScreenSize);
  EXPECT_FLOAT_EQ(camera.aspect(), 0.5625f);
  // 960 pixels over 10 units and 540 over 5.625 both give 96 pixels per unit. The fourth row is
  // 1.40625 units right of the camera: 270 + 1.40625 * 96 = 405. Screen z is the distance in front
  // of the camera, so world z 5 gives 5 - (-10) = 15.
  const struct {
    glm::vec3 world;
    glm::vec3 screen;
  } cases[] = {
      {{1.0f, 2.0f, 0.0f}, {270.0f, 480.0f, 10.0f}},      // the centre, 10 units in front
      {{-1.8125f, -3.0f, 0.0f}, {0.0f, 0.0f, 10.0f}},     // lower-left corner
      {{3.8125f, 7.0f, 5.0f}, {540.0f, 960.0f, 15.0f}},   // upper-right corner, farther away
      {{2.40625f, 2.0f, -9.0f}, {405.0f, 480.0f, 1.0f}},  // three quarters across
      {{1.0f, 9.5f, 0.0f}, {270.0f, 1200.0f, 10.0f}},     // beyond the top edge stays linear
  };
  for (const auto& tested : cases) {
    EXPECT_TRUE(Near(camera.WorldToScreenPoint(tested.world), tested.screen));
    EXPECT_TRUE(Near(camera.ScreenToWorldPoint(tested.screen), tested.world));
  }
}

TEST_F(CameraMath, ViewportCornersOnTheNearPlane) {
  const engine::Camera& camera = MakeCamera({0.0f, 0.0f, -10.0f});
  const float nearPlane = camera.nearClipPlane();
  EXPECT_TRUE(
      Near(camera.ViewportToWorldPoint({0.0f, 0.0f, nearPlane}), {-2.8125f, -5.0f, -10.0f + nearPlane}));
  EXPECT_TRUE(
      Near(camera.ViewportToWorldPoint({1.0f, 1.0f, nearPlane}), {2.8125f, 5.0f, -10.0f + nearPlane}));
  EXPECT_TRUE(Near(camera.WorldToViewportPoint({2.8125f, -5.0f, 0.0f}), {1.0f, 0.0f, 10.0f}));
}

TEST_F(CameraMath, ProjectionKeepsOnlyWhatLiesBetweenTheClipPlanes) {
  engine::Camera& camera = MakeCamera({0.0f, 0.0f, -10.0f});
  camera.SetClipPlanes(0.5f, 100.0f);
  // Returns normalised depth, -1 at the near plane and 1 at the far one. World z -10 is distance
  // 0, which gives 2 * (0 - 0.5) / 99.5 - 1, about -1.01.
  const auto clipDepth = [&](float worldZ) {
    const glm::vec4 clip = camera.ViewProjectionMatrix() * glm::vec4(0.0f, 0.0f, worldZ, 1.0f);
    return clip.z / clip.w;
  };
  EXPECT_NEAR(clipDepth(-9.5f), -1.0f, 1e-5f);
  EXPECT_NEAR(clipDepth(90.0f), 1.0f, 1e-5f);
  EXPECT_LT(clipDepth(-10.0f), -1.0f) << "the camera's own plane is clipped";
  EXPECT_GT(clipDepth(0.0f), -1.0f);
  EXPECT_LT(clipDepth(0.0f), 1.0f);
}

TEST_F(CameraMath, ARotatedCameraTurnsTheView) {
  // Turned a quarter counter-clockwise: world +y runs to the right of the screen.
  const engine::Camera& camera = MakeCamera({1.0f, 2.0f, -10.0f}, {0.0f, 0.0f, 90.0f});
  EXPECT_TRUE(Near(camera.WorldToViewportPoint({1.0f, 3.0f, 0.0f}), {0.5f + 1.0f / 5.625f, 0.5f, 10.0f}));
  // World +x now points down the screen, and one unit is a tenth of the view's height: 0.5 - 0.1 =
  // 0.4.
  EXPECT_TRUE(Near(camera.WorldToViewportPoint({2.0f, 2.0f, 0.0f}), {0.5f, 0.4f, 10.0f}));
}

TEST_F(CameraMath, CullingMaskTestsEachOfTheThirtyTwoLayers) {
  engine::Camera& camera = MakeCamera({0.0f, 0.0f, -10.0f});
  EXPECT_TRUE(camera.Sees(0));
  EXPECT_TRUE(camera.Sees(31));
  camera.SetCullingMask((1u << 4) | (1u << 31));
  // Layers -1 and 32 fall just outside the 32 mask bits and must read as unseen; shifting a 32-bit
  // value by such a count is undefined in C++.
  const struct {
    int layer;
    bool seen;
  } cases[] = {{0, false}, {4, true}, {9, false}, {31, true}, {-1, false}, {32, false}};
  for (const auto& tested : cases)
    EXPECT_EQ(camera.Sees(tested.layer), tested.seen) << "layer " << tested.layer;
}

}  // namespace
