/*
 * These tests drive two small components frame by frame in a fixture whose frames are 1/60 s, so
 * 120 frames are two seconds. The first follows one pooled object through spawn, timed return and
 * reuse, the second reads the angle a turning object has reached.
 */
#include <gtest/gtest.h>

#include "core/services/object_pool.h"
#include "engine/resources/resources.h"
#include "support/world_fixture.h"
#include "ui/meta/auto_destroy.h"
#include "ui/meta/rotate.h"

namespace {
using dm::ObjectPool;

class ViewHelpers : public testing_support::WorldTest {};

TEST_F(ViewHelpers, PooledEffectGoesBackTwoSecondsAfterEachActivation) {
  const engine::Template& burst = world->resources().Register(
      "VFX/Burst", [](engine::GameObject& root) { root.AddComponent<dm::AutoDestroy>(); });
  ObjectPool::CreatePool(burst, 1);
  for (int round = 0; round < 2; ++round) {
    engine::GameObject& effect = ObjectPool::Spawn(burst);
    RunFrames(119);
    EXPECT_TRUE(effect.activeSelf()) << "round " << round;
    RunFrames(1);
    EXPECT_FALSE(effect.activeSelf()) << "round " << round;
    EXPECT_EQ(ObjectPool::CountPooled(burst), 1);
  }
  // Recycled early by someone else and spawned again: the old delay must not cut the new life short.
  engine::GameObject& effect = ObjectPool::Spawn(burst);
  // This life is cut at frame 60. The second one is checked after 100 and 120 frames, which are
  // 160 and 180 counted from this spawn, so a leftover first delay would show as a switch-off at
  // its frame 120.
  RunFrames(60);
  ObjectPool::Recycle(effect);
  ObjectPool::Spawn(burst);
  RunFrames(100);
  EXPECT_TRUE(effect.activeSelf());
  RunFrames(20);
  EXPECT_FALSE(effect.activeSelf());
}

TEST_F(ViewHelpers, RotateTurnsAHundredDegreesPerSecondAboutY) {
  engine::GameObject& spinner = world->CreateObject("spinner");
  spinner.transform().SetLocalEulerAngles({10, 0, 20});
  spinner.AddComponent<dm::Rotate>();
  RunFrames(1);  // Start copies the angles, then the first update turns
  RunFrames(59);
  const glm::vec3 angles = spinner.GetComponent<dm::Rotate>()->angle;
  EXPECT_NEAR(angles.y, 100.0f, 0.01f);
  EXPECT_NEAR(angles.x, 10.0f, 1e-3f);
  EXPECT_NEAR(angles.z, 20.0f, 1e-3f);
}

}  // namespace
