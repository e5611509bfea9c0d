/*
 * Tests the two ways of deciding that an area is full of particles: the spawner's own check, which
 * runs in physics steps and counts overlapping colliders, and a trigger area that compares the
 * tagged particles inside it with a filler's point count. A probe repeats the spawner's overlap
 * query independently, so the step in which the event fires can be compared with the step in which
 * the count was reached. Both ways must treat an empty area as not filled, even when nothing is
 * required.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/routine/behaviour.h"
#include "fluid/collider_filler.h"
#include "fluid/collider_trigger.h"
#include "fluid_fixture.h"

namespace fluid_test {
namespace {

using dm::Fluxon_Spawner;

/// Counts, after every physics step, the colliders a shape overlaps the way the fill check does.
class OverlapProbe final : public engine::Behaviour {
 public:
  void Watch(engine::Collider2D& watched, const engine::PhysicsWorld2D& physics, int wanted) {
    // The shape, filter, threshold and buffer are set before the routine starts, since it reads
    // them after every physics step.
    shape = watched;
    filter.useTriggers = true;
    // Limits the query to the layers that collide with layer 4.
    filter.SetLayerMask(physics.GetLayerCollisionMask(4));
    threshold = wanted;
    // The query writes into this fixed buffer, so its size has to be above the threshold; 100
    // leaves room for the 80 wanted.
    buffer.assign(100, nullptr);
    StartRoutine(Count());
  }
  int steps = 0;
  int firstStepAtThreshold = -1;

 private:
  engine::Routine Count() {
    for (;;) {
      co_await engine::FixedStep();
      ++steps;
      const int inside = shape ? shape->OverlapCollider(filter, std::span(buffer)) : 0;
      // The negative start value marks that the threshold has not been reached yet. Only the first
      // such step is stored, so later changes in the count do not move it.
      if (inside >= threshold && firstStepAtThreshold < 0) firstStepAtThreshold = steps;
    }
  }
  engine::Ref<engine::Collider2D> shape;
  engine::ContactFilter2D filter;
  std::vector<engine::Collider2D*> buffer;
  int threshold = 0;
};

class FillDetection : public FluidTest {
 protected:
  /// A wide cup with a trigger shape over its inside and a spawner pouring one particle per frame.
  Fluxon_Spawner& PouringIntoWatchedCup() {
    Cup(10.0f, 24.0f);
    // Centred at y 10 and 20 high, the shape covers y 0 to 20, with the spawner at its top edge.
    shape = &Box("shape", {0.0f, 10.0f}, {10.0f, 20.0f}, true);
    Fluxon_Spawner& spawner = MakeSpawner({0.0f, 20.0f});
    spawner.LifeTime = 0.0f;
    spawner.DelayBetweenParticles = 0.0005f;
    spawner.ShapeFillAccuracy = 0.8f;
    spawner.ShapeFillCollider2D = {engine::Ref<engine::Collider2D>(*shape)};
    return spawner;
  }
  engine::BoxCollider2D* shape = nullptr;
};

TEST_F(FillDetection, FiresOnceInTheFirstStepWithEightyCollidersUntilReArmed) {
  Fluxon_Spawner& spawner = PouringIntoWatchedCup();
  // Must equal the number of shapes given, here one; another length would replace the list with
  // empty slots.
  spawner.ShapeFillCollider2DCount = 1;
  auto& probe = world->CreateObject("probe").AddComponent<OverlapProbe>();
  probe.Watch(*shape, *physics, 80);
  std::vector<int> firedAtStep;
  spawner.OnValidateShapeFill.AddListener(spawner, [&](engine::GameObject* self, engine::GameObject* filled) {
    EXPECT_EQ(self, &spawner.gameObject());
    EXPECT_EQ(filled, &shape->gameObject());
    // Stores the probe's step number at the time of the event. The comparison below relies on the
    // probe having counted a step before the spawner's check fires in it, and the probe is started
    // before the spawning.
    firedAtStep.push_back(probe.steps);
  });
  spawner.SimulateSpawnWater();
  RunFrames(240);

  ASSERT_GT(probe.firstStepAtThreshold, 0);
  // The cup stays above the threshold for many steps after the first, so a single entry shows that
  // the check disarms itself once it has fired.
  ASSERT_EQ(firedAtStep.size(), 1u);
  EXPECT_EQ(firedAtStep.front(), probe.firstStepAtThreshold);
  EXPECT_TRUE(spawner.FillCheckComplete());

  spawner.RestoreCheckingFillShape();
  RunFrames(20);
  EXPECT_EQ(firedAtStep.size(), 2u) << "re-armed, the full cup counts again";
}

// Nothing required (a filler spawner that placed no particle, a filler with no inside point) must not
// make an empty shape count as filled; the first particle in it does.
TEST_F(FillDetection, AnEmptyShapeIsNeverFilledEvenWhenNothingIsRequired) {
  physics->SetGravity({0.0f, 0.0f});
  Fluxon_Spawner& spawner = MakeSpawner({30.0f, 0.0f});
  spawner.FluxonEmissionType = Fluxon_Spawner::EmissionType::FillerCollider;
  // The watched shape spans x -2 to 2 and the other area x 8 to 12, so a ball at the centre of one
  // cannot count for the other.
  engine::BoxCollider2D& watched = Box("watched", {0.0f, 0.0f}, {4.0f, 4.0f}, true);
  spawner.ShapeFillCollider2DCount = 1;
  spawner.ShapeFillCollider2D = {engine::Ref<engine::Collider2D>(watched)};
  int fired = 0;
  spawner.OnValidateShapeFill.AddListener(spawner,
                                          [&](engine::GameObject*, engine::GameObject*) { ++fired; });

  auto& emptyFiller = world->CreateObject("empty filler").AddComponent<dm::ColliderFiller>();
  auto& area =
      Box("area", {10.0f, 0.0f}, {4.0f, 4.0f}, true).gameObject().AddComponent<dm::ColliderTrigger>();
  // This filler has no collider and so no inside points, which makes the required number 0.
  // Comparing 0 particles with 0 alone would report the area as filled.
  area.colliderFiller = emptyFiller;
  area.check = true;
  RunFrames(20);
  // These two make sure the case is the intended one: nothing was placed and nothing is required,
  // yet neither check reports a full shape.
  ASSERT_EQ(spawner.DropsUsed, 0);
  ASSERT_EQ(emptyFiller.InsidePointsCount(), 0);
  EXPECT_EQ(fired, 0) << "an empty shape";
  EXPECT_FALSE(area.CheckFilled()) << "an empty area";

  for (const glm::vec2 at : {glm::vec2(0.0f, 0.0f), glm::vec2(10.0f, 0.0f)}) {
    engine::GameObject& ball = world->CreateObject("ball");
    // The ball carries both marks because the two checks select differently: the spawner's goes by
    // layer, the trigger's by tag.
    ball.SetLayer(4);
    ball.SetTag("Metaball_liquid");
    ball.transform().SetPosition({at, 0.0f});
    ball.AddComponent<engine::CircleCollider2D>().SetRadius(0.3f);
    ball.AddComponent<engine::Rigidbody2D>();
  }
  RunFrames(3);
  EXPECT_EQ(fired, 1) << "one particle in the shape";
  EXPECT_TRUE(area.CheckFilled()) << "one particle in the area";
}

TEST_F(FillDetection, ReArmingAListOfAnotherLengthLeavesOnlyEmptySlots) {
  Fluxon_Spawner& spawner = PouringIntoWatchedCup();  // three shapes wanted, one given
  int fired = 0;
  spawner.OnValidateShapeFill.AddListener(spawner,
                                          [&](engine::GameObject*, engine::GameObject*) { ++fired; });
  // The spawner wants three shapes but has one, so starting it rebuilds the list with three empty
  // slots. The given shape is lost in this, and the event never fires although the cup fills.
  spawner.SimulateSpawnWater();
  RunFrames(240);
  EXPECT_EQ(fired, 0);
  ASSERT_EQ(spawner.ShapeFillCollider2D.size(), 3u);
  for (const auto& slot : spawner.ShapeFillCollider2D) EXPECT_FALSE(slot);
}

TEST_F(FillDetection, ColliderTriggerComparesTaggedParticlesWithTheFillersCount) {
  physics->SetGravity({0.0f, 0.0f});
  engine::BoxCollider2D& fillerShape = Box("filler shape", {-50.0f, 0.0f}, {10.0f, 5.0f}, true);
  auto& filler = world->CreateObject("filler").AddComponent<dm::ColliderFiller>();
  filler.collider = fillerShape;
  // Cells of 2 * 0.5 = 1 over a box of 10 by 5 give 50 points, the number of particles the area
  // then needs.
  filler.radius = 0.5f;
  filler.Refresh();
  ASSERT_EQ(filler.InsidePointsCount(), 50);

  std::vector<std::string> raised;
  engine::BoxCollider2D& area = Box("area", {0.0f, 0.0f}, {10.0f, 10.0f}, true);
  auto& trigger = area.gameObject().AddComponent<dm::ColliderTrigger>();
  trigger.colliderFiller = filler;
  trigger.check = true;
  trigger.onTrue.AddListener(trigger, [&] { raised.emplace_back("true"); });
  trigger.onFalse.AddListener(trigger, [&] { raised.emplace_back("false"); });
  auto& idle =
      Box("idle area", {0.0f, 0.0f}, {10.0f, 10.0f}, true).gameObject().AddComponent<dm::ColliderTrigger>();
  // Covers the same area with the same filler, but check stays off, so that flag is the only
  // difference between the two.
  idle.colliderFiller = filler;

  std::vector<engine::GameObject*> balls;
  for (int i = 0; i < 51; ++i) {
    engine::GameObject& ball = world->CreateObject("ball");
    // Centres are 0.15 apart with a radius of 0.05, so the balls do not touch. The row runs from
    // -4 to 3.5 and lies wholly within the area's -5 to 5.
    ball.transform().SetPosition({-4.0f + 0.15f * static_cast<float>(i), 0.0f, 0.0f});
    // The last ball is inside the area as well but has another tag, so it must neither raise an
    // event nor be counted.
    ball.SetTag(i == 50 ? "Untagged" : "Metaball_liquid");
    ball.AddComponent<engine::CircleCollider2D>().SetRadius(0.05f);
    ball.AddComponent<engine::Rigidbody2D>();
    balls.push_back(&ball);
  }
  RunFrames(3);
  // Raised are one "false" at the start, 49 more as the count climbs from 1 to 49, and "true" when
  // it reaches 50.
  ASSERT_EQ(raised.size(), 51u) << "start, then one per tagged particle";
  EXPECT_EQ(std::count(raised.begin(), raised.end(), "true"), 1);
  EXPECT_EQ(raised.back(), "true") << "the fiftieth tagged particle fills it";
  EXPECT_EQ(trigger.InAreaCount(), 50u);
  EXPECT_EQ(idle.InAreaCount(), 0u) << "a trigger without check counts nothing";

  // No frame is run after this: deactivating a ball takes it out of the area at once, and 49 of 50
  // is reported as "false" again.
  balls[7]->SetActive(false);
  EXPECT_EQ(raised.back(), "false");
  EXPECT_EQ(trigger.InAreaCount(), 49u);
  // Tearing the scene down empties the area again; this test's journal is gone by then.
  trigger.onTrue.RemoveAllListeners();
  trigger.onFalse.RemoveAllListeners();
}

}  // namespace
}  // namespace fluid_test
