/*
 * Moves an object through a test world and checks which points its TrailRenderer keeps, how they
 * age and what strip they produce. MakeTrail attaches the component, MoveBy shifts the object and
 * runs a frame per step, and GeometryOf collects the strip. Points are recorded during frames, so
 * a new position shows up in the trail after RunFrames, not on SetPosition. Points are indexed
 * from the oldest to the newest, and each gives a left and a right vertex. Expected counts rest on
 * 60 frames a second.
 */
#include "engine/fx/trail_renderer.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "support/allocation_counter.h"
#include "support/world_fixture.h"

namespace {
using engine::GameObject;
using engine::SpriteVertex;
using engine::TrailRenderer;
using testing_support::kFrame;

constexpr float kFrameSeconds = static_cast<float>(kFrame);

// Receives the appended strip: vertex 2 * i is the left and 2 * i + 1 the right side of point i,
// counted from the tail.
struct Strip {
  std::vector<SpriteVertex> vertices;
  std::vector<std::uint32_t> indices;
};

// Uses fresh buffers, so an empty result means the trail drew nothing. The test for indexes after
// existing vertices calls AppendGeometry itself, since it needs a filled buffer.
Strip GeometryOf(const TrailRenderer& trail) {
  Strip strip;
  trail.AppendGeometry(strip.vertices, strip.indices);
  return strip;
}

class TrailTest : public testing_support::WorldTest {
 protected:
  TrailRenderer& MakeTrail(std::size_t capacity = TrailRenderer::kDefaultCapacity) {
    object = &world->CreateObject("comet");
    return object->AddComponent<TrailRenderer>(capacity);
  }
  void MoveBy(glm::vec3 step, int frames) {
    for (int i = 0; i < frames; ++i) {
      // The move comes before the frame, so on a new trail the first point lies one step away from
      // the start. Tests that want a point at the starting place run one frame before calling
      // this.
      object->transform().SetPosition(object->transform().position() + step);
      RunFrames(1);
    }
  }
  // Not owned by the fixture: it points at the newest object in the world and is stale between
  // DestroyImmediate and the next MakeTrail.
  GameObject* object = nullptr;
};

TEST_F(TrailTest, KeepsAPointEachTimeTheObjectHasMovedFartherThanTheMinimumDistance) {
  struct Case {
    float step;
    float minDistance;
  };
  const Case cases[] = {{0.03f, 0.1f}, {0.1f, 0.1f}, {0.25f, 0.1f}, {0.01f, 0.05f}};
  for (const Case& c : cases) {
    // 60 moves keep at most 61 points, so 256 slots and a time of 100 seconds make sure none is
    // dropped or expires while the gaps are measured.
    TrailRenderer& trail = MakeTrail(256);
    trail.time = 100.0f;
    trail.minVertexDistance = c.minDistance;
    RunFrames(1);
    ASSERT_EQ(trail.PointCount(), 1u) << "the first point is kept where the object starts";
    MoveBy({c.step, 0.0f, 0.0f}, 60);
    const float travelled = c.step * 60.0f;
    ASSERT_GE(trail.PointCount(), 2u);
    for (std::size_t i = 1; i < trail.PointCount(); ++i) {
      const float gap = glm::distance(trail.Point(i).position, trail.Point(i - 1).position);
      // The distance must be exceeded, not just reached. Steps of 0.03 with a minimum of 0.1 give
      // gaps of 0.12, since 0.09 is too short; the overshoot can be at most one step.
      EXPECT_GT(gap, c.minDistance) << "step " << c.step << " point " << i;
      EXPECT_LE(gap, c.minDistance + c.step + 1e-4f) << "step " << c.step << " point " << i;
    }
    // Lower limit on the count, from the longest gap allowed: 1.8 travelled / 0.13 - 1 = 12.8.
    // Without it, a trail that kept just a few points could slip through.
    EXPECT_GE(static_cast<float>(trail.PointCount() - 1), travelled / (c.minDistance + c.step) - 1.0f);
    world->DestroyImmediate(*object);
  }
}

TEST_F(TrailTest, AStillObjectKeepsOnePointAndDrawsNothing) {
  TrailRenderer& trail = MakeTrail();
  trail.time = 10.0f;
  RunFrames(30);
  EXPECT_EQ(trail.PointCount(), 1u);
  // One point with the object still on top of it has no length, so there is no strip to draw.
  EXPECT_TRUE(GeometryOf(trail).vertices.empty());
}

TEST_F(TrailTest, PointsAgeWithTheGameClockAndGoOnceTheirTimeIsUp) {
  for (const float timeScale : {1.0f, 0.5f, 0.0f}) {
    world->time().timeScale = timeScale;
    TrailRenderer& trail = MakeTrail();
    trail.time = 0.5f;
    trail.minVertexDistance = 0.01f;
    RunFrames(1);
    // Stops recording after the first point. Otherwise a new point would be kept once the old one
    // expired, and the count would not reach 0.
    trail.emitting = false;
    RunFrames(9);
    ASSERT_EQ(trail.PointCount(), 1u) << "scale " << timeScale;
    // A point has age 0 in the frame that keeps it, so the 9 frames after it give exactly 9 steps
    // of scaled time.
    EXPECT_NEAR(trail.Point(0).age, 9.0f * kFrameSeconds * timeScale, 1e-5f) << "scale " << timeScale;
    // 69 frames of ageing in total: at half speed that is 0.575 s, past the 0.5 s limit. At scale
    // 0 the age stays 0 and the point remains.
    RunFrames(60);
    EXPECT_EQ(trail.PointCount(), timeScale > 0.0f ? 0u : 1u) << "scale " << timeScale;
    world->DestroyImmediate(*object);
  }
}

TEST_F(TrailTest, OldPointsFallOffTheTailWhileTheObjectKeepsMoving) {
  TrailRenderer& trail = MakeTrail(256);
  trail.time = 0.25f;
  trail.minVertexDistance = 0.01f;
  MoveBy({0.1f, 0.0f, 0.0f}, 60);
  // A point is kept every frame and lives 0.25 s: 15 frames' worth remain, the oldest almost expired.
  EXPECT_EQ(trail.PointCount(), 15u);
  EXPECT_LT(trail.Point(0).age, trail.time);
  // The remaining points have ages of 0 to 14 frames; at 15 frames the age reaches 0.25 s and the
  // point goes. After 60 moves the oldest is therefore the one from move 46, at x = 4.6.
  EXPECT_NEAR(trail.Point(0).position.x, 0.1f * 46.0f, 1e-3f);
  EXPECT_NEAR(trail.Point(trail.PointCount() - 1).age, 0.0f, 1e-6f);
}

TEST_F(TrailTest, WidthAndColourFollowAgeFromStartToEnd) {
  TrailRenderer& trail = MakeTrail(256);
  trail.time = 1.0f;
  trail.minVertexDistance = 0.01f;
  trail.startWidth = 0.4f;
  trail.endWidth = 0.1f;
  trail.startColor = {1.0f, 0.0f, 0.0f, 1.0f};
  trail.endColor = {0.0f, 0.0f, 1.0f, 0.0f};
  struct Case {
    float age;
    float width;
    glm::vec4 color;
  };
  // Values go in a straight line from start to end over age / time. At a quarter of the time the
  // width is 0.4 - 0.3 * 0.25 = 0.325; an age of 3, past the end, is held at the end values.
  const Case cases[] = {{0.0f, 0.4f, {1.0f, 0.0f, 0.0f, 1.0f}},
                        {0.25f, 0.325f, {0.75f, 0.0f, 0.25f, 0.75f}},
                        {0.5f, 0.25f, {0.5f, 0.0f, 0.5f, 0.5f}},
                        {1.0f, 0.1f, {0.0f, 0.0f, 1.0f, 0.0f}},
                        {3.0f, 0.1f, {0.0f, 0.0f, 1.0f, 0.0f}}};
  for (const Case& c : cases) {
    EXPECT_NEAR(trail.WidthAt(c.age), c.width, 1e-6f) << "age " << c.age;
    EXPECT_TRUE(glm::all(glm::epsilonEqual(trail.ColorAt(c.age), c.color, 1e-6f))) << "age " << c.age;
  }

  // The drawn strip uses the same rule: each vertex pair straddles its point at that point's age.
  MoveBy({0.05f, 0.0f, 0.0f}, 40);
  const Strip strip = GeometryOf(trail);
  // Steps of 0.05 exceed the minimum of 0.01, so a point is kept each frame and the newest sits at
  // the object. No extra pair for a live end is added, and pairs match points one to one.
  ASSERT_EQ(strip.vertices.size(), trail.PointCount() * 2);
  for (std::size_t i = 0; i < trail.PointCount(); ++i) {
    const engine::TrailPoint point = trail.Point(i);
    const SpriteVertex& left = strip.vertices[2 * i];
    const SpriteVertex& right = strip.vertices[2 * i + 1];
    EXPECT_NEAR(glm::distance(left.position, right.position), trail.WidthAt(point.age), 1e-4f) << i;
    EXPECT_TRUE(glm::all(glm::epsilonEqual((left.position + right.position) * 0.5f, point.position, 1e-4f)));
    EXPECT_GT(left.position.y, right.position.y) << "left is on the left of travel along +x";
    EXPECT_TRUE(glm::all(glm::epsilonEqual(left.color, trail.ColorAt(point.age), 1e-5f))) << i;
    EXPECT_TRUE(glm::all(glm::epsilonEqual(right.color, left.color, 1e-6f))) << i;
  }
}

TEST_F(TrailTest, StripReachesTheObjectBetweenKeptPointsAndIndexesAfterExistingVertices) {
  TrailRenderer& trail = MakeTrail();
  trail.time = 5.0f;
  trail.minVertexDistance = 1.0f;
  RunFrames(1);
  // Two steps of 0.3 stay below the minimum of 1, so the trail has one kept point at the origin
  // and the object ahead of it at x = 0.6.
  MoveBy({0.3f, 0.0f, 0.0f}, 2);
  ASSERT_EQ(trail.PointCount(), 1u) << "0.6 moved, under the minimum distance";

  Strip strip;
  strip.vertices.resize(3);  // a sprite drawn earlier into the same batch
  trail.AppendGeometry(strip.vertices, strip.indices);
  // Two pairs follow the three existing vertices: 3 and 4 at the kept point, 5 and 6 at the
  // object. uv.x runs from 0 at the tail to 1 at the head.
  ASSERT_EQ(strip.vertices.size(), 3u + 4u);
  EXPECT_NEAR(strip.vertices[5].position.x, 0.6f, 1e-5f) << "the live end sits at the object";
  EXPECT_FLOAT_EQ(strip.vertices[3].uv.x, 0.0f);
  EXPECT_FLOAT_EQ(strip.vertices[5].uv.x, 1.0f);
  // Two triangles for the one segment, with numbers shifted by the 3 vertices already in the
  // buffer. Without the shift they would pick up the earlier sprite's vertices.
  EXPECT_EQ(strip.indices, (std::vector<std::uint32_t>{3, 4, 5, 4, 6, 5}));

  trail.emitting = false;
  RunFrames(1);
  EXPECT_TRUE(GeometryOf(trail).vertices.empty()) << "not emitting, the strip lets go of the object";
}

TEST_F(TrailTest, CornersTurnTheSideOffsetAlongTheBisector) {
  TrailRenderer& trail = MakeTrail();
  trail.time = 5.0f;
  trail.minVertexDistance = 0.01f;
  // Equal widths keep the age of a point out of the offsets, so the half width is 0.1 everywhere.
  trail.startWidth = trail.endWidth = 0.2f;
  RunFrames(1);
  MoveBy({1.0f, 0.0f, 0.0f}, 1);
  MoveBy({0.0f, 1.0f, 0.0f}, 1);
  const Strip strip = GeometryOf(trail);
  ASSERT_EQ(strip.vertices.size(), 6u);
  // At the corner (1, 0) the side offset lies along the bisector, pointing inward on the left.
  const glm::vec3 offset = strip.vertices[2].position - glm::vec3{1.0f, 0.0f, 0.0f};
  // The offset at a corner keeps the half width and is not lengthened to hold the band's full
  // width through the bend, which for this right angle would take 0.141.
  EXPECT_NEAR(glm::length(offset), 0.1f, 1e-5f);
  EXPECT_NEAR(offset.x, -offset.y, 1e-5f);
  EXPECT_LT(offset.x, 0.0f);
  // The end points face along their single segment.
  EXPECT_NEAR(strip.vertices[0].position.y, 0.1f, 1e-5f);
  // Vertex 5 is the right side of the last point (1, 1). Travel there is along +y, so right is +x
  // and the vertex lies at 1 + 0.1.
  EXPECT_NEAR(strip.vertices[5].position.x, 1.1f, 1e-5f);
}

TEST_F(TrailTest, ClearForgetsThePathAndReactivationStartsAfresh) {
  TrailRenderer& trail = MakeTrail();
  trail.time = 5.0f;
  trail.minVertexDistance = 0.05f;
  MoveBy({0.1f, 0.0f, 0.0f}, 10);
  ASSERT_GT(trail.PointCount(), 5u);

  trail.Clear();
  EXPECT_EQ(trail.PointCount(), 0u);
  // The object is still emitting here, but with no kept point left the live end has nothing to
  // connect to.
  EXPECT_TRUE(GeometryOf(trail).vertices.empty());
  object->transform().SetPosition({-4.0f, 2.0f, 0.0f});
  RunFrames(1);
  ASSERT_EQ(trail.PointCount(), 1u);
  EXPECT_TRUE(glm::all(glm::epsilonEqual(trail.Point(0).position, glm::vec3{-4.0f, 2.0f, 0.0f}, 1e-6f)));

  MoveBy({0.1f, 0.0f, 0.0f}, 10);
  object->SetActive(false);
  // Moved while inactive, as when a pool hands the object out at another place. Were the old
  // points kept, the next frame would join them to the new position.
  object->transform().SetPosition({6.0f, -3.0f, 0.0f});
  object->SetActive(true);
  RunFrames(1);
  EXPECT_EQ(trail.PointCount(), 1u) << "a pooled object must not streak from where it was parked";
}

TEST_F(TrailTest, AFullRingDropsTheOldestPointAndKeepsTheNewestInOrder) {
  // Small enough to fill after four moves, so the remaining seven each have to replace the oldest
  // point. The long time below keeps ageing from removing points as well.
  TrailRenderer& trail = MakeTrail(4);
  ASSERT_EQ(trail.Capacity(), 4u);
  trail.time = 100.0f;
  trail.minVertexDistance = 0.01f;
  MoveBy({1.0f, 0.0f, 0.0f}, 11);  // positions 1..11, wrapping the ring more than twice
  ASSERT_EQ(trail.PointCount(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    // Of positions 1 to 11 the last four remain, 8 to 11, and Point(0) must still be the oldest
    // wherever the ring has wrapped.
    EXPECT_NEAR(trail.Point(i).position.x, 8.0f + static_cast<float>(i), 1e-5f) << i;
  }
  EXPECT_GT(trail.Point(0).age, trail.Point(3).age);
  const Strip strip = GeometryOf(trail);
  EXPECT_EQ(strip.vertices.size(), 8u);
  // Four points make three segments with two triangles each: 3 * 6 = 18 indices.
  EXPECT_EQ(strip.indices.size(), 18u);
  EXPECT_NEAR(strip.vertices.front().position.x, 8.0f, 1e-5f);
  EXPECT_NEAR(strip.vertices.back().position.x, 11.0f, 1e-5f);
}

TEST_F(TrailTest, RecordingAndDrawingAllocateNothingOnceTheBuffersHaveGrown) {
  TrailRenderer& trail = MakeTrail(32);
  // At a point a frame, 0.3 s holds about 18 points, fewer than the 32 slots. The 60 warm-up
  // frames therefore reach the longest strip, and the buffers have no reason to grow afterwards.
  trail.time = 0.3f;
  trail.minVertexDistance = 0.02f;
  Strip strip;
  const auto moveAndDraw = [&](int frames) {
    for (int frame = 0; frame < frames; ++frame) {
      // Turning 0.1 radians a frame on a circle of radius 2 moves the object about 0.2, well over
      // the minimum distance, so each frame records a point.
      const float angle = static_cast<float>(frame) * 0.1f;
      object->transform().SetPosition({std::cos(angle) * 2.0f, std::sin(angle) * 2.0f, 0.0f});
      RunFrames(1);
      strip.vertices.clear();
      strip.indices.clear();
      trail.AppendGeometry(strip.vertices, strip.indices);
    }
  };
  moveAndDraw(60);
  // Counting starts after the warm-up, when the strip's vectors have their full capacity; clear()
  // in the loop leaves that capacity in place.
  testing_support::AllocationCounter allocations;
  moveAndDraw(300);
  if (testing_support::AllocationCounter::Available()) {
    EXPECT_EQ(allocations.Count(), 0u);
  }
  EXPECT_EQ(trail.Capacity(), 32u);
  EXPECT_EQ(strip.vertices.size(), 2 * trail.PointCount())
      << "a point a frame: the newest one is the live end";
}

}  // namespace

// A strip is drawn once its whole length, along every kept point to the object, reaches minDrawnLength:
// short steps that add up count, a bend counts along the path and not end to end.
TEST_F(TrailTest, AStripShorterThanTheShortestDrawnLengthDrawsNothing) {
  struct Case {
    const char* name;
    std::vector<glm::vec3> steps;  // one frame each
    float minDrawnLength;
    bool drawn;
  };
  const Case cases[] = {
      {"no minimum draws a short strip", {{0.05f, 0.0f, 0.0f}}, 0.0f, true},
      {"one step under the minimum", {{0.05f, 0.0f, 0.0f}}, 0.1f, false},
      {"one step past the minimum", {{0.15f, 0.0f, 0.0f}}, 0.1f, true},
      {"short steps that add up",
       {{0.04f, 0.0f, 0.0f}, {0.04f, 0.0f, 0.0f}, {0.04f, 0.0f, 0.0f}},
       0.1f,
       true},
      {"a bend counted along the path",
       {{0.3f, 0.0f, 0.0f}, {0.0f, 0.3f, 0.0f}, {-0.3f, 0.0f, 0.0f}},
       0.8f,
       true},
      {"the same path under a longer minimum",
       {{0.3f, 0.0f, 0.0f}, {0.0f, 0.3f, 0.0f}, {-0.3f, 0.0f, 0.0f}},
       1.0f,
       false},
  };
  for (const Case& c : cases) {
    TrailRenderer& trail = MakeTrail();
    trail.time = 10.0f;
    // Larger than the short steps, so 0.04 three times keeps no further point: the 0.12 lies
    // wholly between the first point and the object, and must still count towards the length.
    trail.minVertexDistance = 0.2f;
    trail.minDrawnLength = c.minDrawnLength;
    // Keeps the first point at the origin. Without this frame the first step would just place that
    // point, and its length would be missing from the path.
    RunFrames(1);
    for (const glm::vec3& step : c.steps) MoveBy(step, 1);
    // The bent path is 0.9 long though its ends are 0.3 apart, so it is drawn at a minimum of 0.8
    // and not at 1.0.
    EXPECT_EQ(!GeometryOf(trail).vertices.empty(), c.drawn) << c.name;
    world->DestroyImmediate(*object);
  }
}
