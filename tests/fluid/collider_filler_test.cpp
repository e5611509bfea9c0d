/*
 * Checks how a collider's area is turned into a grid of points and how a spawner's particles are
 * placed on them. The filler lays cells of twice its radius over the shape's bounds, sorts their
 * centres into inside and outside by a polygon test, and places one pooled particle on each inside
 * point. Some tests let a frame pass so that the filler picks up its collider by itself; those
 * without a spawner set the radius and call Refresh directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/log_capture.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "fluid/collider_filler.h"
#include "fluid_fixture.h"

namespace fluid_test {
namespace {

using dm::ColliderFiller;
using dm::Fluxon_Spawner;
using dm::MetaballParticleClass;

class ColliderFilling : public FluidTest {
 protected:
  /// A shape-filling spawner whose grid half-step is `radius` (ColliderSize x size).
  Fluxon_Spawner& FillerSpawner(float radius, int dropCount = 100) {
    // The spawner stands at (20, 20), clear of the shapes around the origin, so a particle found
    // in a shape was placed there by the filler.
    Fluxon_Spawner& spawner = MakeSpawner({20.0f, 20.0f});
    spawner.FluxonEmissionType = Fluxon_Spawner::EmissionType::FillerCollider;
    spawner.size = 1.0f;
    // With size at 1 the product is just the radius passed in.
    spawner.ColliderSize = radius;
    spawner.DropCount = dropCount;
    return spawner;
  }
  ColliderFiller& Filler(engine::Collider2D& shape, Fluxon_Spawner* spawner) {
    // A null spawner is allowed: the points are still computed, but the filler then takes the
    // radius from its own field.
    auto& filler = world->CreateObject("filler").AddComponent<ColliderFiller>();
    filler.collider = shape;
    filler.fluxon_Spawner = spawner;
    return filler;
  }
};

TEST_F(ColliderFilling, BoxOfTwoByOneAtAQuarterGivesEightPointsAndEightRestingParticles) {
  // Gravity would pull the placed particles away from their points before they are compared.
  physics->SetGravity({0.0f, 0.0f});
  engine::BoxCollider2D& box = Box("shape", {0.0f, 0.0f}, {2.0f, 1.0f}, true);
  Fluxon_Spawner& spawner = FillerSpawner(0.25f);
  ColliderFiller& filler = Filler(box, &spawner);
  RunFrames(1);  // the filler notices its collider

  ASSERT_EQ(filler.InsidePointsCount(), 8);
  EXPECT_EQ(filler.OutsidePointsCount(), 0);
  // Cells are 2 * 0.25 = 0.5 wide, which gives 4 columns and 2 rows. The first centre lies one
  // radius in from the lower left corner (-1, -0.5), at (-0.75, -0.25), and the last one mirrors
  // it.
  EXPECT_EQ(filler.PointsInside().front(), glm::vec3(-0.75f, -0.25f, 0.0f));
  EXPECT_EQ(filler.PointsInside().back(), glm::vec3(0.75f, 0.25f, 0.0f));
  EXPECT_EQ(spawner.DropsUsed, 8);
  EXPECT_EQ(CountActive(spawner), 8);
  for (std::size_t i = 0; i < 8; ++i) {
    const MetaballParticleClass& particle = *spawner.ParticleAt(i);
    // Particle i sits on point i, so pool order and point order must stay the same.
    EXPECT_EQ(particle.transform().position(), filler.PointsInside()[i]);
    EXPECT_EQ(particle.rb()->velocity(), glm::vec2(0.0f));
  }
  RunFrames(120);
  EXPECT_EQ(CountActive(spawner), 8) << "placed particles never age";
}

TEST_F(ColliderFilling, MaskedBoxHasNoInsidePoint) {
  engine::BoxCollider2D& box = Box("shape", {0.0f, 0.0f}, {2.0f, 1.0f}, true);
  ColliderFiller& filler = Filler(box, nullptr);
  filler.radius = 0.25f;
  // Masking inverts the inside test, so the same 8 grid points that fill the plain box all land in
  // the outside list.
  filler.Masked = true;
  filler.Refresh();
  EXPECT_EQ(filler.InsidePointsCount(), 0);
  EXPECT_EQ(filler.OutsidePointsCount(), 8);
}

TEST_F(ColliderFilling, CircleIsFilledThroughItsDecagonOutline) {
  engine::GameObject& round = world->CreateObject("round");
  auto& circle = round.AddComponent<engine::CircleCollider2D>();
  circle.SetRadius(1.0f);
  circle.SetIsTrigger(true);
  ColliderFiller& filler = Filler(circle, nullptr);
  // 0.0625 is 1/16 and exact in binary. The step of 0.125 divides the width of 2 into 16 columns
  // without a rounding error that could add or lose one.
  filler.radius = 0.0625f;  // an exact step, so the grid is 16 x 16
  filler.Refresh();

  const std::vector<glm::vec2> decagon = ColliderFiller::GetCirclePoints(circle, 10);
  ASSERT_EQ(decagon.size(), 10u);
  EXPECT_NEAR(decagon[0].x, 1.0f, 1e-6f);
  // Counts points within the circle but beyond the decagon's straight edges. They must be reported
  // as outside, since the outline decides and not the true circle.
  int betweenOutlineAndCircle = 0;
  for (const glm::vec3& point : filler.PointsOutside()) {
    if (glm::length(glm::vec2(point)) < 1.0f) ++betweenOutlineAndCircle;
  }
  for (const glm::vec3& point : filler.PointsInside()) {
    EXPECT_TRUE(ColliderFiller::IsPointInPolygon(decagon, glm::vec2(point), false));
  }
  EXPECT_GT(betweenOutlineAndCircle, 0) << "the decagon cuts the circle's edge";
  // A grid point goes into exactly one of the two lists, so together they make up the full grid.
  EXPECT_EQ(filler.InsidePointsCount() + filler.OutsidePointsCount(), 16 * 16);
}

TEST_F(ColliderFilling, MorePointsThanParticlesPlacesThePoolAndAsksForMoreDrops) {
  engine::BoxCollider2D& box = Box("shape", {0.0f, 0.0f}, {12.0f, 10.0f}, true);  // 12 x 10 points
  Fluxon_Spawner& spawner = FillerSpawner(0.5f, 100);
  ColliderFiller& filler = Filler(box, &spawner);
  // The capture has to exist before the frame that fills the shape, because the warning is logged
  // during it.
  engine::log::ScopedLogCapture log;
  RunFrames(1);
  ASSERT_EQ(filler.InsidePointsCount(), 120);
  // With 120 points and a pool of 100, the first 100 are used and the remaining 20 stay empty; the
  // pool is not enlarged.
  EXPECT_EQ(CountActive(spawner), 100);
  EXPECT_TRUE(
      log.Contains(engine::log::Level::Warn,
                   "Points in the shape exceed the number of drops. You should increment to 120 drops in "
                   "the spawner"));
}

TEST_F(ColliderFilling, ClearPlacesThenLeavesEveryParticleInactive) {
  engine::BoxCollider2D& box = Box("shape", {0.0f, 0.0f}, {2.0f, 1.0f}, true);
  Fluxon_Spawner& spawner = FillerSpawner(0.25f);
  ColliderFiller& filler = Filler(box, &spawner);
  RunFrames(1);
  filler.Clear();
  EXPECT_EQ(CountActive(spawner), 0);
  EXPECT_EQ(spawner.DropsUsed, 0);
  // Index 7 is the last of the 8 points. Its particle has been moved there even though it is
  // inactive, which shows that Clear places before it switches off.
  EXPECT_EQ(spawner.ParticleAt(7)->transform().position(), filler.PointsInside()[7]);
}

TEST_F(ColliderFilling, MissingPiecesAreLoggedAndSkipped) {
  ColliderFiller& filler = world->CreateObject("filler").AddComponent<ColliderFiller>();
  engine::log::ScopedLogCapture log;
  filler.Fill();
  filler.Clear();
  // Starts with a stale point, so an empty list afterwards proves that the output is cleared even
  // when there is no collider.
  std::vector<glm::vec3> inside{glm::vec3(1.0f)};
  std::vector<glm::vec3> outside;
  filler.GetPointsInCollider(nullptr, 0.5f, 0.0f, inside, outside, false);
  filler.Refresh();  // no collider: nothing, not even a line
  EXPECT_TRUE(inside.empty());
  const auto lines = log.Lines();
  // Fill and Clear log one line each and the null collider a third, in call order.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].message, "Fluxon Spawner is NULL!");
  EXPECT_EQ(lines[1].message, "Fluxon Spawner is NULL!");
  EXPECT_EQ(lines[2].message, "Collider is NULL!");
}

// A point is inside when a ray from it crosses the outline an odd number of times. Going right
// from (0.5, 1.5) crosses the edge at x = 1 once, so it is inside; from (-0.5, 0.5) it crosses x =
// 0 and x = 2, so it is outside. The notch point (1.5, 1.5) tells this rule from a bounding-box
// test, which would accept it.
TEST(ColliderFillerInsideTest, EvenOddRuleOnAConcaveOutline) {
  // An L: the notch at the upper right is outside.
  const std::vector<glm::vec2> shape{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  const struct {
    glm::vec2 point;
    bool inside;
  } cases[] = {{{0.5f, 0.5f}, true},  {{1.5f, 0.5f}, true},  {{0.5f, 1.5f}, true},
               {{1.5f, 1.5f}, false}, {{3.0f, 0.5f}, false}, {{-0.5f, 0.5f}, false}};
  for (const auto& entry : cases) {
    SCOPED_TRACE(testing::Message() << entry.point.x << ", " << entry.point.y);
    EXPECT_EQ(ColliderFiller::IsPointInPolygon(shape, entry.point, false), entry.inside);
    EXPECT_EQ(ColliderFiller::IsPointInPolygon(shape, entry.point, true), !entry.inside) << "masked";
  }
}

}  // namespace
}  // namespace fluid_test
