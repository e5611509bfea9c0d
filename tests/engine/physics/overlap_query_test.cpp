/*
 * Checks the queries that list colliders overlapping a circle or another collider, and the point
 * test of a single collider. The setup lays out a small fixed scene, and no test steps the world,
 * so the positions stay as written. A query fills a caller's buffer and returns how many entries
 * it wrote; the tests turn that part into sorted names, which makes the comparison independent of
 * the order of the finds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace {
using engine::Collider2D;
using engine::ContactFilter2D;
using engine::LayerBit;
using physics_test::PhysicsTest;

class OverlapQuery : public PhysicsTest {
 protected:
  void SetUp() override {
    physics->SetGravity({0.0f, 0.0f});
    // Layer 4 "liquid" around the origin, one on layer 9 and a trigger on layer 4.
    Drop("near", {0.3f, 0.0f}, 4);
    Drop("left", {-0.6f, 0.1f}, 4);
    Drop("far", {3.0f, 0.0f}, 4);
    Drop("topping", {0.0f, 0.5f}, 9);
    TriggerZone("zone", {0.0f, -0.5f}, {1.0f, 0.4f}).gameObject().SetLayer(4);
  }
  void Drop(const std::string& name, glm::vec2 at, int layer) {
    engine::Rigidbody2D& body = Ball(name, at, 0.25f);
    body.gameObject().SetLayer(layer);
  }
  static std::vector<std::string> Names(std::span<Collider2D* const> found) {
    std::vector<std::string> names;
    for (const Collider2D* collider : found) names.push_back(collider->gameObject().Name());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Holds more entries than the scene has colliders, so the size cannot cut a result short; the
  // test of that limit brings its own smaller buffer.
  std::array<Collider2D*, 8> buffer{};
};

struct CircleCase {
  const char* what;
  glm::vec2 point;
  float radius;
  std::uint32_t mask;
  bool triggers;
  std::vector<std::string> expected;
};

TEST_F(OverlapQuery, CircleFindsWhatTheMaskAllows) {
  // The radii decide between neighbours: "left" has its nearest edge about 0.36 from the origin,
  // so a radius of 0.5 reaches it and 0.3 does not. In the last case the query circle starts at x
  // = 0.56 while "near" ends at 0.55.
  const CircleCase cases[] = {
      {"liquid near the centre", {0, 0}, 0.5f, LayerBit(4), true, {"left", "near", "zone"}},
      {"without triggers", {0, 0}, 0.5f, LayerBit(4), false, {"left", "near"}},
      {"topping layer only", {0, 0}, 0.5f, LayerBit(9), true, {"topping"}},
      {"two layers", {0, 0}, 0.3f, LayerBit(4) | LayerBit(9), false, {"near", "topping"}},
      {"no layer", {0, 0}, 5.0f, 0u, true, {}},
      {"empty spot", {10, 10}, 1.0f, engine::kAllLayers, true, {}},
      {"edge just missed", {0.3f + 0.25f + 0.11f, 0.0f}, 0.1f, LayerBit(4), true, {}},
  };
  for (const CircleCase& query : cases) {
    SCOPED_TRACE(query.what);
    // This is a setting of the physics world, not of one query, so each case sets it again.
    physics->SetQueriesHitTriggers(query.triggers);
    const int count = physics->OverlapCircle(query.point, query.radius, query.mask, buffer);
    // Only the first count entries belong to this query; those behind them may still hold finds of
    // an earlier case.
    EXPECT_EQ(Names(std::span(buffer.data(), static_cast<std::size_t>(count))), query.expected);
  }
}

TEST_F(OverlapQuery, ResultsStopAtTheBufferSize) {
  std::array<Collider2D*, 2> small{};
  // All five colliders of the scene lie within a radius of 5, but two entries are all the buffer
  // can take.
  EXPECT_EQ(physics->OverlapCircle({0, 0}, 5.0f, engine::kAllLayers, small), 2);
  EXPECT_NE(small[0], small[1]);
  EXPECT_EQ(physics->OverlapCircle({0, 0}, 5.0f, engine::kAllLayers, std::span<Collider2D*>()), 0);
}

TEST_F(OverlapQuery, ConcaveColliderIsFoundOnceAndOnlyWhereItIs) {
  auto& bowl = Object("bowl", {10.0f, 0.0f}).AddComponent<engine::PolygonCollider2D>();
  bowl.SetPoints({{-2, -1}, {2, -1}, {2, 2}, {1, 2}, {1, 0}, {-1, 0}, {-1, 2}, {-2, 2}});
  // Without a split into several pieces the next check would prove nothing: the circle of radius 3
  // touches the whole bowl, yet its collider may be listed only once.
  ASSERT_GT(bowl.pieces().size(), 1u);
  EXPECT_EQ(Names(std::span(buffer.data(), static_cast<std::size_t>(physics->OverlapCircle(
                                               {10, 0}, 3.0f, engine::kAllLayers, buffer)))),
            (std::vector<std::string>{"bowl"}));
  // The hollow spans x from 9 to 11 above y = 0, so this circle keeps 0.7 away from either side
  // wall; a convex hull of the bowl would be hit.
  EXPECT_EQ(physics->OverlapCircle({10, 1.5f}, 0.3f, engine::kAllLayers, buffer), 0) << "inside the hollow";
  EXPECT_TRUE(bowl.OverlapPoint({11.5f, 1.5f}));
  EXPECT_FALSE(bowl.OverlapPoint({10.0f, 1.5f}));
}

struct FilterCase {
  const char* what;
  ContactFilter2D filter;
  std::vector<std::string> expected;
};

TEST_F(OverlapQuery, OverlapColliderAppliesTheContactFilter) {
  auto& probe = Wall("probe", {0.0f, 0.0f}, {1.4f, 1.4f});
  probe.SetIsTrigger(true);
  ContactFilter2D liquidOnly;
  liquidOnly.SetLayerMask(LayerBit(4));
  // The copy carries the layer mask over, so the two filters differ only in letting triggers
  // through.
  ContactFilter2D liquidAndTriggers = liquidOnly;
  liquidAndTriggers.useTriggers = true;
  const FilterCase cases[] = {
      {"no filter", ContactFilter2D{}, {"left", "near", "topping"}},
      {"liquid layer", liquidOnly, {"left", "near"}},
      {"liquid layer with triggers", liquidAndTriggers, {"left", "near", "zone"}},
  };
  for (const FilterCase& check : cases) {
    SCOPED_TRACE(check.what);
    const int count = probe.OverlapCollider(check.filter, buffer);
    EXPECT_EQ(Names(std::span(buffer.data(), static_cast<std::size_t>(count))), check.expected);
  }
  probe.SetEnabled(false);
  EXPECT_EQ(probe.OverlapCollider(ContactFilter2D{}, buffer), 0)
      << "a collider out of the simulation finds none";
}

}  // namespace
