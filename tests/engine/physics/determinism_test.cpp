/*
 * Runs one busy physics scene twice from scratch and requires identical final poses and an
 * identical event journal. RunScene rebuilds both worlds each time, so no state carries over from
 * the first run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "physics_fixture.h"

namespace {
using physics_test::PhysicsTest;

class Determinism : public PhysicsTest {
 protected:
  // A small pour into a cup with a trigger, a layer rule and a turning lid; returns every body's pose.
  std::vector<glm::vec3> RunScene() {
    // The object world is torn down before the physics world that was built on it, and both are
    // replaced before anything new is added.
    world.reset();
    physics.reset();
    world = std::make_unique<engine::World>();
    physics = std::make_unique<engine::PhysicsWorld2D>(*world);
    journal.clear();  // tearing the last scene down reported its leaves
    physics->IgnoreLayerCollision(9, 4);
    Wall("floor", {0.0f, -0.5f}, {6.0f, 1.0f});
    Wall("left", {-2.5f, 3.0f}, {1.0f, 6.0f});
    Wall("right", {2.5f, 3.0f}, {1.0f, 6.0f});
    TriggerZone("inside", {0.0f, 2.0f}, {4.0f, 4.0f});
    std::vector<engine::Rigidbody2D*> bodies;
    for (int i = 0; i < 60; ++i) {
      // Rows hold eight balls, and odd rows shift by 0.1. Ball 9 starts at (-1.05, 1.45).
      const glm::vec2 at(-1.6f + 0.45f * static_cast<float>(i % 8) + 0.1f * static_cast<float>(i / 8 % 2),
                         1.0f + 0.45f * static_cast<float>(i / 8));
      engine::Rigidbody2D& drop = Ball("drop", at, 0.2f);
      drop.gameObject().SetLayer(i % 5 == 0 ? 9 : 4);
      drop.SetVelocity({0.3f * static_cast<float>(i % 3) - 0.3f, 0.0f});
      bodies.push_back(&drop);
    }
    Step(150);
    std::vector<glm::vec3> poses;
    for (const engine::Rigidbody2D* body : bodies) poses.emplace_back(body->position(), body->rotation());
    return poses;
  }
};

TEST_F(Determinism, TheSameSceneTwiceEndsInTheSamePlaces) {
  const std::vector<glm::vec3> first = RunScene();
  const physics_test::Journal firstJournal = journal;
  const std::vector<glm::vec3> second = RunScene();
  // Poses are compared exactly, without tolerance, so even a rounding difference between runs
  // fails.
  EXPECT_EQ(first, second);
  EXPECT_EQ(journal, firstJournal);
  EXPECT_GT(firstJournal.size(), 0u);
}

}  // namespace
