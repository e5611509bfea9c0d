/*
 * Checks the bookkeeping of the quad's bounds without a render system: reports go in through the
 * static call and are read back from cullingRect and radius. Bounds grow within a frame, outlast
 * it, and are replaced by the first report after it.
 */
#include <gtest/gtest.h>

#include "fluid/resize_quad_effect_controller.h"
#include "fluid_fixture.h"

namespace fluid_test {
namespace {

using dm::ResizeQuadEffectController;

class ResizeQuadBounds : public FluidTest {};

TEST_F(ResizeQuadBounds, ReportsWidenTheBoundsUntilTheQuadsNextFrame) {
  auto& quad = world->CreateObject("EffectQuad").AddComponent<ResizeQuadEffectController>();
  ResizeQuadEffectController::setMinMaxParticlePosition({1.0f, 2.0f, 0.0f}, 0.054f);
  EXPECT_EQ(quad.cullingRect, glm::vec4(1.0f, 2.0f, 1.0f, 2.0f));
  EXPECT_EQ(quad.radius, 0.054f);
  // Moves min x to -3 and max y to 5 while min y and max x stay. Having widened the bounds, it
  // also sets the radius.
  ResizeQuadEffectController::setMinMaxParticlePosition({-3.0f, 5.0f, 0.0f}, 0.1f);
  ResizeQuadEffectController::setMinMaxParticlePosition({0.0f, 3.0f, 0.0f}, 0.2f);
  EXPECT_EQ(quad.cullingRect, glm::vec4(-3.0f, 2.0f, 1.0f, 5.0f));
  EXPECT_EQ(quad.radius, 0.1f) << "a report inside the bounds changes nothing";

  RunFrames(1);
  EXPECT_EQ(quad.cullingRect, glm::vec4(-3.0f, 2.0f, 1.0f, 5.0f)) << "no report: the last bounds stay";
  ResizeQuadEffectController::setMinMaxParticlePosition({4.0f, 4.0f, 0.0f}, 0.3f);
  EXPECT_EQ(quad.cullingRect, glm::vec4(4.0f, 4.0f, 4.0f, 4.0f)) << "a new frame starts a new round";
}

TEST_F(ResizeQuadBounds, UndrawnParticlesDoNotReport) {
  auto& quad = world->CreateObject("EffectQuad").AddComponent<ResizeQuadEffectController>();
  // A marker value: a report from near the spawner at (0, 50) would change it.
  quad.cullingRect = glm::vec4(7.0f);
  dm::Fluxon_Spawner& spawner = MakeSpawner({0.0f, 50.0f});
  spawner.SimulateSpawnWater();
  RunFrames(10);
  EXPECT_FALSE(spawner.IsInView({0.0f, 50.0f}, 1.0f, 4)) << "no render system: nothing is on screen";
  EXPECT_EQ(quad.cullingRect, glm::vec4(7.0f));
}

TEST_F(ResizeQuadBounds, ReportWithoutAQuadIsHarmlessAndAQuadMadeLaterIsFound) {
  ResizeQuadEffectController::setMinMaxParticlePosition({1.0f, 1.0f, 0.0f}, 0.1f);
  EXPECT_EQ(ResizeQuadEffectController::Instance(), nullptr);
  auto& quad = world->CreateObject("EffectQuad").AddComponent<ResizeQuadEffectController>();
  // The earlier failed lookup must not be remembered for good, or this quad would never be found.
  EXPECT_EQ(ResizeQuadEffectController::Instance(), &quad);
}

}  // namespace
}  // namespace fluid_test
