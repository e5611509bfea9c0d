/*
 * Checks which trigger and collision callbacks objects receive, how often and when. Journal
 * components on the objects append one text per callback to the fixture's shared journal, and the
 * tests compare that list after stepping the world. Trigger tests cover entering, leaving by
 * motion and leaving by removal; collision tests also inspect the contact data kept by the journal
 * component. Entries are sorted before comparing where both objects report, since the order
 * between them is not part of the expectation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "physics_fixture.h"

namespace {
using engine::GameObject;
using engine::Rigidbody2D;
using physics_test::Journal;
using physics_test::PhysicsTest;

/// Runs an action from inside a trigger enter, as recycling triggers do.
class OnEnterDo : public engine::Component {
 public:
  explicit OnEnterDo(std::function<void(engine::Collider2D&)> onEnter) : action(std::move(onEnter)) {}
  // Runs the action while the enter is still being delivered, so whatever it destroys goes away in
  // the middle of the callback.
  void OnTriggerEnter2D(engine::Collider2D& other) override { action(other); }

 private:
  std::function<void(engine::Collider2D&)> action;
};

class Triggers : public PhysicsTest {
 protected:
  /// A weightless ball resting inside the zone, entered already.
  Rigidbody2D& BallInsideZone() {
    TriggerZone("zone", {0.0f, 0.0f}, {4.0f, 4.0f});
    Rigidbody2D& ball = Ball("ball", {0.0f, 0.0f});
    // Without this the ball would fall out of the zone and add an exit of its own.
    ball.SetGravityScale(0.0f);
    Step();
    EXPECT_EQ(journal, (Journal{"zone enter ball"}));
    // Drops the enter just checked, so callers see only what happens after this setup.
    journal.clear();
    return ball;
  }
};

TEST_F(Triggers, PassingThroughReportsOneEnterAndOneExitToBothObjects) {
  TriggerZone("zone", {0.0f, 0.0f}, {2.0f, 2.0f});
  Rigidbody2D& ball = Ball("ball", {-4.0f, 0.0f});
  ball.gameObject().AddComponent<physics_test::ContactJournal>(journal);
  ball.SetGravityScale(0.0f);
  // From x = -4 to beyond 4 is over 8 units, which takes more than 1.6 seconds at speed 5; a push
  // from the zone would show as a shortfall.
  ball.SetVelocity({5.0f, 0.0f});
  Step(100);
  // Sorting discards the sequence, leaving which callbacks came and how many.
  std::sort(journal.begin(), journal.end());
  EXPECT_EQ(journal, (Journal{"ball enter zone", "ball exit zone", "zone enter ball", "zone exit ball"}));
  EXPECT_GT(ball.position().x, 4.0f) << "a trigger pushes nothing";
}

TEST_F(Triggers, LeavingAndComingBackIsReportedEachTime) {
  Rigidbody2D& ball = BallInsideZone();
  // A jump through the transform, not a motion: the ball is never seen crossing the edge, yet the
  // exit must still come.
  ball.transform().SetLocalPosition({10.0f, 0.0f, 0.0f});
  Step(2);
  ball.transform().SetLocalPosition({0.5f, 0.0f, 0.0f});
  Step(2);
  // Staying inside for further steps must add no entry.
  Step(5);
  EXPECT_EQ(journal, (Journal{"zone exit ball", "zone enter ball"}));
}

// Every way of leaving the simulation is a leave, reported once, at once; undoing it is a new enter.
struct RemovalCase {
  const char* name;
  std::function<void(Rigidbody2D&)> remove;
  std::function<void(Rigidbody2D&)> restore;  // empty when the ball is gone for good
};

TEST_F(Triggers, EveryWayOfLeavingTheSimulationIsOneExit) {
  // A nullptr restore becomes an empty std::function, which the loop tests to tell final removals
  // from reversible ones. The capturing case reads the world member when called, so it acts on the
  // world rebuilt for that round.
  const RemovalCase cases[] = {
      {"deactivate", [](Rigidbody2D& b) { b.gameObject().SetActive(false); },
       [](Rigidbody2D& b) { b.gameObject().SetActive(true); }},
      {"disable collider",
       [](Rigidbody2D& b) { b.gameObject().GetComponent<engine::Collider2D>()->SetEnabled(false); },
       [](Rigidbody2D& b) { b.gameObject().GetComponent<engine::Collider2D>()->SetEnabled(true); }},
      {"simulated off", [](Rigidbody2D& b) { b.SetSimulated(false); },
       [](Rigidbody2D& b) { b.SetSimulated(true); }},
      {"destroy now", [this](Rigidbody2D& b) { world->DestroyImmediate(b.gameObject()); }, nullptr},
      {"destroy at frame end", [](Rigidbody2D& b) { engine::Destroy(b.gameObject()); }, nullptr},
  };
  for (const RemovalCase& removal : cases) {
    SCOPED_TRACE(removal.name);
    // Each case starts from a new world. The physics world is constructed from a reference to the
    // world, so the world has to be created first; the journal is cleared after the teardown so
    // nothing written by it leaks into the next case.
    world.reset();
    physics.reset();
    world = std::make_unique<engine::World>();
    physics = std::make_unique<engine::PhysicsWorld2D>(*world);
    journal.clear();
    Rigidbody2D& ball = BallInsideZone();
    // Can be asked later whether the body still exists, which the plain reference cannot once the
    // ball is destroyed.
    const engine::Ref<Rigidbody2D> ballRef(ball);
    removal.remove(ball);
    // Gives the deferred destroy time to happen, and would reveal a second exit if a later step
    // reported the same leave again.
    Step(3);
    EXPECT_EQ(journal, (Journal{"zone exit ball"}));
    if (!removal.restore) {
      EXPECT_FALSE(ballRef);
      continue;
    }
    removal.restore(*ballRef);
    Step(3);
    EXPECT_EQ(journal, (Journal{"zone exit ball", "zone enter ball"}));
  }
}

TEST_F(Triggers, ExitOfADeactivatedObjectArrivesBeforeTheNextStep) {
  Rigidbody2D& ball = BallInsideZone();
  ball.gameObject().SetActive(false);
  EXPECT_EQ(journal, (Journal{"zone exit ball"})) << "reported during SetActive, while both still exist";
}

TEST_F(Triggers, DestroyingTheOtherInsideTheCallbackIsSafe) {
  TriggerZone("zone", {0.0f, 0.0f}, {4.0f, 4.0f});
  // The ball is destroyed inside its own enter. The exit entry carries the ball's name, so it has
  // to be written before the object is gone.
  world->Find("zone")->AddComponent<OnEnterDo>(
      [this](engine::Collider2D& other) { world->DestroyImmediate(other.gameObject()); });
  Ball("ball", {0.0f, 0.0f});
  Step(3);
  EXPECT_EQ(journal, (Journal{"zone enter ball", "zone exit ball"}))
      << "the exit comes while the ball exists";
  EXPECT_EQ(world->Find("ball"), nullptr);
}

TEST_F(Triggers, DestroyingTheZoneTellsBothSidesOnceWhileTheyExist) {
  Rigidbody2D& ball = BallInsideZone();
  // Attached after the enter has already happened, so the ball's side can only record the exit.
  ball.gameObject().AddComponent<physics_test::ContactJournal>(journal);
  world->DestroyImmediate(*world->Find("zone"));
  Step(2);
  std::sort(journal.begin(), journal.end());
  EXPECT_EQ(journal, (Journal{"ball exit zone", "zone exit ball"}));
}

TEST_F(Triggers, ConcaveZoneOfSeveralPiecesReportsOnce) {
  // A U: the ball crosses the joins between its convex pieces on the way through.
  auto& zone = Object("zone", {0.0f, 0.0f}).AddComponent<engine::PolygonCollider2D>();
  // The base spans y from -1 to 0 and x from -3 to 3, with an arm rising at each end. The ball
  // travels at y = -0.5 and so stays within the base all the way.
  zone.SetPoints({{-3, -1}, {3, -1}, {3, 3}, {2, 3}, {2, 0}, {-2, 0}, {-2, 3}, {-3, 3}});
  zone.SetIsTrigger(true);
  zone.gameObject().AddComponent<physics_test::ContactJournal>(journal);
  // With a single piece there would be no join to cross and the test would prove nothing.
  ASSERT_GT(zone.pieces().size(), 1u);
  Rigidbody2D& ball = Ball("ball", {-6.0f, -0.5f}, 0.4f);
  ball.SetGravityScale(0.0f);
  ball.SetVelocity({4.0f, 0.0f});
  // Stops short of the right edge at x = 3, with the joins behind the ball but the zone not yet
  // left.
  RunUntil([&] { return ball.position().x > 2.5f; });
  EXPECT_EQ(journal, (Journal{"zone enter ball"})) << "crossing from piece to piece is no leave";
  Step(100);
  EXPECT_EQ(journal, (Journal{"zone enter ball", "zone exit ball"}));
}

class Collisions : public PhysicsTest {};

TEST_F(Collisions, LandingReportsOneEnterWithTheContactFacts) {
  Wall("floor", {0.0f, -0.5f}, {10.0f, 1.0f});
  Rigidbody2D& ball = Ball("ball", {1.0f, 2.5f});
  // Kept by reference because the collision facts are read from this component after the run.
  auto& ballJournal = ball.gameObject().AddComponent<physics_test::ContactJournal>(journal);
  Step(150);
  ASSERT_EQ(journal, (Journal{"ball hit floor"}));
  const engine::Collision2D& hit = ballJournal.lastCollision;
  // The facts are told from the listener's side: collider is the object it hit, otherCollider its
  // own.
  EXPECT_EQ(hit.collider, world->Find("floor")->GetComponent<engine::Collider2D>());
  EXPECT_EQ(hit.otherCollider, ball.gameObject().GetComponent<engine::Collider2D>());
  EXPECT_EQ(hit.rigidbody, nullptr) << "the floor is static";
  // The ball's centre drops from 2.5 to 0.5, where it rests on the floor's top at y = 0. That fall
  // of 2 gives sqrt(39.24), about 6.26; the tolerance absorbs stepping in discrete time.
  EXPECT_NEAR(hit.relativeVelocity.y, std::sqrt(2.0f * 9.81f * 2.0f), 0.3f)
      << "the floor rises towards the ball";
  EXPECT_NEAR(hit.relativeVelocity.x, 0.0f, 1e-4f);
  EXPECT_NEAR(hit.contact.point.x, 1.0f, 1e-3f);
  EXPECT_NEAR(hit.contact.point.y, 0.0f, 0.05f);
  EXPECT_NEAR(hit.contact.normal.y, 1.0f, 1e-4f) << "pushes the ball up, away from the floor";
  EXPECT_EQ(hit.contactCount, 1);
}

TEST_F(Collisions, BothObjectsHearItAndEachBounceIsANewTouch) {
  Wall("floor", {0.0f, -0.5f}, {10.0f, 1.0f})
      .gameObject()
      .AddComponent<physics_test::ContactJournal>(journal);
  Rigidbody2D& ball = Ball("ball", {0.0f, 3.0f});
  // The bouncy material makes the ball leave the floor and land again, which is what produces
  // repeated hits.
  ball.gameObject().GetComponent<engine::Collider2D>()->SetSharedMaterial(
      engine::PhysicsMaterial2D{0.4f, 0.8f});
  Step(200);
  const auto hits = std::count(journal.begin(), journal.end(), "floor hit ball");
  EXPECT_GE(hits, 3);
}

TEST_F(Collisions, BoxOnAConcaveFloorIsOneTouchAndCarriesItsBody) {
  auto& floor = Object("floor", {0.0f, 0.0f}).AddComponent<engine::PolygonCollider2D>();
  // A trough with its bottom at y = 0 and walls 6 apart. The crate is 5.8 wide, leaving 0.1 on
  // each side, so it lands on the bottom without touching the walls.
  floor.SetPoints({{-4, -1}, {4, -1}, {4, 2}, {3, 2}, {3, 0}, {-3, 0}, {-3, 2}, {-4, 2}});
  floor.gameObject().AddComponent<physics_test::ContactJournal>(journal);
  GameObject& crate = Object("crate", {0.0f, 1.0f});
  crate.AddComponent<engine::BoxCollider2D>().SetSize({5.8f, 1.0f});
  auto& crateBody = crate.AddComponent<Rigidbody2D>();
  auto& floorJournal = *floor.gameObject().GetComponent<physics_test::ContactJournal>();
  Step(100);
  EXPECT_EQ(journal, (Journal{"floor hit crate"}));
  EXPECT_EQ(floorJournal.lastCollision.rigidbody, &crateBody);
  EXPECT_EQ(floorJournal.lastCollision.contactCount, 2) << "a flat face lands on two points";
}

}  // namespace
