/*
 * Checks the transform hierarchy: world and local placement, reparenting, Euler conversion,
 * sibling order and the active state inherited from a parent. Expected placements are either
 * worked out by hand or taken from the parent's own matrix functions. Results are compared within
 * a tolerance, except where a test demands exact equality.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "support/world_fixture.h"

namespace {
using engine::GameObject;
using engine::Transform;

// True when the difference is below eps in all three components, taken one by one; it is not a
// distance.
bool Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  return glm::all(glm::epsilonEqual(a, b, eps));
}

class TransformTest : public testing_support::WorldTest {};

// With the world placement kept, the offset (2, 0) from the parent is turned back by 90 degrees to
// (0, -2) and halved to (0, -1). With it dropped, the local (12, 0) is doubled to (24, 0), turned
// to (0, 24) and moved by the parent to (10, 24).
TEST_F(TransformTest, ParentingKeepsOrDropsTheWorldPlacement) {
  struct Case {
    bool worldPositionStays;
    glm::vec3 expectedLocal;
    glm::vec3 expectedWorld;
  };
  // Parent at (10, 0) turned 90 degrees and scaled 2; child at world (12, 0).
  const Case cases[] = {
      {true, {0.0f, -1.0f, 0.0f}, {12.0f, 0.0f, 0.0f}},
      {false, {12.0f, 0.0f, 0.0f}, {10.0f, 24.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    GameObject& parent = world->CreateObject("parent");
    parent.transform().SetLocalPosition({10, 0, 0});
    parent.transform().SetLocalEulerAngles({0, 0, 90});
    parent.transform().SetLocalScale(glm::vec3(2.0f));
    GameObject& child = world->CreateObject("child");
    child.transform().SetLocalPosition({12, 0, 0});
    child.transform().SetParent(&parent.transform(), c.worldPositionStays);
    EXPECT_TRUE(Near(child.transform().localPosition(), c.expectedLocal)) << c.worldPositionStays;
    EXPECT_TRUE(Near(child.transform().position(), c.expectedWorld)) << c.worldPositionStays;
    if (c.worldPositionStays) {
      // The child had scale 1 and no turn, so keeping its world placement must cancel the parent's
      // scale of 2 and its 90 degrees.
      EXPECT_TRUE(Near(child.transform().lossyScale(), glm::vec3(1.0f)));
      EXPECT_NEAR(child.transform().eulerAngles().z, 0.0f, 1e-3f);
    }
    // Takes the child along, so the next case starts without leftovers.
    world->DestroyImmediate(parent);
  }
}

// Under holders that only move (no turn, no scale) a world position is a sum instead of matrices: it must
// give the very bits the matrices give, both ways, at any depth; a turned holder still takes the matrices.
TEST_F(TransformTest, WorldPositionsUnderMovedHoldersMatchTheMatricesExactly) {
  const glm::vec3 offsets[] = {{10.3f, -0.7f, 0.0f}, {-3.0e-3f, 125.25f, -5.0f}, {0.1f, 0.2f, 0.3f}};
  const glm::vec3 points[] = {{0.1f, 0.2f, 0.0f}, {-7.77f, 3.3333f, 1.0f}, {-0.0f, 1e-7f, -2.5f}};
  Transform* holder = nullptr;
  for (const glm::vec3& offset : offsets) {
    // Each holder becomes a child of the one before, so the three passes test depths one, two and
    // three with the offsets adding up.
    GameObject& next = world->CreateObject("holder", holder);
    next.transform().SetLocalPosition(offset);
    holder = &next.transform();
    GameObject& child = world->CreateObject("child", holder);
    for (const glm::vec3& point : points) {
      child.transform().SetLocalPosition(point);
      const glm::vec3 byMatrix = glm::vec3(holder->LocalToWorldMatrix() * glm::vec4(point, 1.0f));
      EXPECT_EQ(child.transform().position(), byMatrix);
      // The opposite direction: the point is now taken as a world position, and the local position
      // derived from it must equal the holder's inverse transform exactly.
      child.transform().SetPosition(point);
      EXPECT_EQ(child.transform().localPosition(), holder->InverseTransformPoint(point));
    }
  }
  // Only the deepest holder is turned. Its local x axis then points along world y, so a child at
  // local (1, 0, 0) lies at (0, 1, 0) from it.
  holder->SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
  GameObject& turned = world->CreateObject("turned", holder);
  turned.transform().SetLocalPosition({1.0f, 0.0f, 0.0f});
  EXPECT_TRUE(Near(turned.transform().position(), holder->TransformPoint({1.0f, 0.0f, 0.0f})));
  EXPECT_TRUE(Near(turned.transform().position() - holder->position(), {0.0f, 1.0f, 0.0f}));
}

// Compares rotations and not angles, because different angle triples can describe the same
// rotation. A quaternion and its negative are also the same turn, hence the absolute value of the
// dot product, which is 1 for equal rotations.
TEST_F(TransformTest, EulerAnglesSurviveAQuaternionRoundTrip) {
  const glm::vec3 cases[] = {{0, 0, 0},  {0, 0, 45},   {0, 0, 270},   {30, 0, 0},
                             {0, 60, 0}, {10, 20, 30}, {80, 200, 315}};
  for (const glm::vec3& degrees : cases) {
    const glm::vec3 back = Transform::EulerFromQuat(Transform::QuatFromEuler(degrees));
    const glm::quat a = Transform::QuatFromEuler(degrees);
    const glm::quat b = Transform::QuatFromEuler(back);
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << degrees.x << "," << degrees.y << "," << degrees.z;
  }
  // A pure turn about z comes back as the same z angle.
  EXPECT_NEAR(Transform::EulerFromQuat(Transform::QuatFromEuler({0, 0, 123})).z, 123.0f, 1e-3f);
}

TEST_F(TransformTest, SiblingOrderAndPathLookup) {
  GameObject& root = world->CreateObject("root");
  GameObject& a = world->CreateObject("a", &root.transform());
  GameObject& b = world->CreateObject("b", &root.transform());
  GameObject& c = world->CreateObject("c", &root.transform());
  world->CreateObject("deep", &b.transform());
  EXPECT_EQ(c.transform().GetSiblingIndex(), 2);
  // The order goes from a, b, c to c, a, b, which puts a at index 1; moving a to the end then
  // gives c, b, a.
  c.transform().SetAsFirstSibling();
  EXPECT_EQ(&root.transform().GetChild(0), &c.transform());
  EXPECT_EQ(a.transform().GetSiblingIndex(), 1);
  a.transform().SetAsLastSibling();
  EXPECT_EQ(&root.transform().GetChild(2), &a.transform());
  ASSERT_NE(root.transform().Find("b/deep"), nullptr);
  EXPECT_EQ(root.transform().Find("b/missing"), nullptr);
  EXPECT_TRUE(root.transform().Find("b/deep")->IsChildOf(root.transform()));
}

TEST_F(TransformTest, MovingUnderAnInactiveParentDeactivatesTheHierarchy) {
  GameObject& hidden = world->CreateObject("hidden");
  hidden.SetActive(false);
  GameObject& moving = world->CreateObject("moving");
  EXPECT_TRUE(moving.activeInHierarchy());
  moving.transform().SetParent(&hidden.transform());
  // The move changes what the object inherits, not its own flag, so taking it out from under the
  // hidden parent makes it active again.
  EXPECT_TRUE(moving.activeSelf());
  EXPECT_FALSE(moving.activeInHierarchy());
  moving.transform().SetParent(nullptr);
  EXPECT_TRUE(moving.activeInHierarchy());
}

}  // namespace
