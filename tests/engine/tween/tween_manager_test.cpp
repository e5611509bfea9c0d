/*
 * Runs tweens in a world advanced frame by frame and checks their timing, end values and lifetime.
 * A helper in engine::tween starts a tween on a target, chained calls add delay, ease, loops and a
 * completion callback with its owner, and RunFrames moves it along. The world's tween manager
 * counts, kills or completes what is alive. Durations are in seconds and expectations rest on 60
 * frames per second, so 0.25 is 15 frames.
 */
#include <gtest/gtest.h>

#include "engine/scene/rect_transform.h"
#include "engine/tween/tweens.h"
#include "support/world_fixture.h"

namespace {
using engine::Ease;
using engine::LoopType;
namespace tween = engine::tween;

class Tweens : public testing_support::WorldTest {
 protected:
  // Initialised while the fixture is constructed, so the base class must already have a world by
  // then; creating it in SetUp would be too late.
  engine::Transform& target = world->CreateObject("target").transform();
};

TEST_F(Tweens, EndsOnTheFrameItsDurationImpliesAndCompletesOnce) {
  struct Case {
    double duration;
    double delay;
    int expectedFrames;
  };
  // Frames are (duration + delay) * 60: 0.25 + 0.5 gives 45. A zero duration still takes one
  // frame, so completion does not happen inside the call that starts the tween.
  const Case cases[] = {{0.25, 0.0, 15}, {0.5, 0.0, 30}, {0.25, 0.5, 45}, {0.0, 0.0, 1}};
  for (const Case& c : cases) {
    int completed = 0;
    std::int64_t completedAt = 0;
    // The previous case left the scale at 1, which would hide a tween that does nothing.
    target.SetLocalScale(glm::vec3(0.0f));
    const std::int64_t start = world->time().frameCount;
    tween::Scale(target, 1.0f, c.duration).SetDelay(c.delay).OnComplete(target, [&] {
      ++completed;
      completedAt = world->time().frameCount;
    });
    // Stops one frame short to catch a completion that comes too early.
    RunFrames(c.expectedFrames - 1);
    EXPECT_EQ(completed, 0) << c.duration << " " << c.delay;
    RunFrames(1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(completedAt - start, c.expectedFrames);
    EXPECT_EQ(target.localScale(), glm::vec3(1.0f));
    RunFrames(10);
    EXPECT_EQ(completed, 1);
  }
}

TEST_F(Tweens, EasingShapesTheWayAndOutBackOvershoots) {
  target.SetLocalScale(glm::vec3(0.0f));
  tween::Scale(target, 1.0f, 0.5).SetEase(Ease::OutBack);
  float peak = 0.0f;
  for (int i = 0; i < 30; ++i) {
    RunFrames(1);
    peak = std::max(peak, target.localScale().x);
  }
  // The curve peaks near 1.1; the lower bound leaves room for a peak that falls between two
  // frames.
  EXPECT_GT(peak, 1.05f);
  EXPECT_FLOAT_EQ(target.localScale().x, 1.0f);
}

TEST_F(Tweens, YoyoLoopsComeBackAndEndlessLoopsNeverComplete) {
  target.SetLocalPosition({0, 0, 0});
  bool done = false;
  // Two loops of 30 frames: at 10 on frame 30, half way back on frame 45, home and complete on
  // frame 60.
  tween::LocalMoveX(target, 10.0f, 0.5).SetLoops(2, LoopType::Yoyo).OnComplete(target, [&] { done = true; });
  RunFrames(30);
  EXPECT_NEAR(target.localPosition().x, 10.0f, 1e-3f);
  RunFrames(15);
  EXPECT_NEAR(target.localPosition().x, 5.0f, 0.2f);
  RunFrames(15);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(target.localPosition().x, 0.0f);

  bool endlessDone = false;
  // A loop count of -1 repeats without end; 300 frames are about 50 rounds of 0.1 seconds.
  tween::Rotate(target, {0, 0, 90}, 0.1).SetLoops(-1).OnComplete(target, [&] { endlessDone = true; });
  RunFrames(300);
  EXPECT_FALSE(endlessDone);
  // The finished move no longer counts, which leaves just the rotation.
  EXPECT_EQ(world->tweens().CountOn(target), 1);
}

TEST_F(Tweens, KillByTargetAndDestroyedTargetsDieSilently) {
  bool completed = false;
  tween::LocalMove(target, {5, 5, 0}, 1.0).OnComplete(target, [&] { completed = true; });
  tween::Scale(target, 2.0f, 1.0);
  EXPECT_EQ(world->tweens().Kill(target), 2);
  RunFrames(120);
  EXPECT_FALSE(completed);
  // The tweens were killed before a frame ran, so the position never left its start.
  EXPECT_EQ(target.localPosition(), glm::vec3(0.0f));

  tween::LocalMove(target, {5, 5, 0}, 1.0);
  EXPECT_EQ(world->tweens().Kill(target, true), 1);
  EXPECT_EQ(target.localPosition(), glm::vec3(5, 5, 0)) << "complete jumps to the end";

  engine::GameObject& doomed = world->CreateObject("doomed");
  bool doomedDone = false;
  tween::Scale(doomed.transform(), 3.0f, 0.2).OnComplete(doomed, [&] { doomedDone = true; });
  RunFrames(3);
  // Destroyed 3 frames into a tween of 12, while its callback is still pending.
  world->DestroyImmediate(doomed);
  RunFrames(30);
  EXPECT_FALSE(doomedDone);
  EXPECT_EQ(world->tweens().AliveCount(), 0u);
}

TEST_F(Tweens, CompletionRunsOnlyWhileItsOwnerLives) {
  // The owner is not the target: a manager tweening someone else's transform.
  struct Case {
    bool destroyOwner;
    bool destroyTarget;
    bool runs;
  };
  // The callback needs both objects: a dead owner suppresses it, and a dead target ends the tween
  // before it can complete.
  for (const Case& c : {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}}) {
    engine::GameObject& owner = world->CreateObject("owner");
    engine::GameObject& moved = world->CreateObject("moved");
    // Captured by value, so the callback can ask whether the owner still lives without using the
    // plain reference.
    const engine::Ref<engine::GameObject> ownerRef = owner;
    bool ran = false;
    tween::LocalMoveX(moved.transform(), 3.0f, 0.1).OnComplete(owner, [&ran, ownerRef] {
      ASSERT_TRUE(ownerRef) << "run for a destroyed owner";
      ran = true;
    });
    RunFrames(2);
    if (c.destroyOwner) world->DestroyImmediate(owner);
    if (c.destroyTarget) world->DestroyImmediate(moved);
    RunFrames(10);
    EXPECT_EQ(ran, c.runs) << c.destroyOwner << c.destroyTarget;
    EXPECT_EQ(world->tweens().AliveCount(), 0u);
    // Removes only the survivors, as the references to destroyed objects must not be used again.
    if (!c.destroyOwner) world->DestroyImmediate(owner);
    if (!c.destroyTarget) world->DestroyImmediate(moved);
  }
}

TEST_F(Tweens, TweensKeepRunningOnInactiveTargets) {
  target.gameObject().SetActive(false);
  tween::LocalMoveY(target, 4.0f, 0.25);
  RunFrames(15);
  EXPECT_FLOAT_EQ(target.localPosition().y, 4.0f);
}

// Offers a colour through color and SetColor with no base beyond Component, which is enough for
// Fade and Color.
struct Tinted : engine::Component {
  glm::vec4 tint{1.0f, 1.0f, 1.0f, 0.0f};
  [[nodiscard]] glm::vec4 color() const { return tint; }
  void SetColor(const glm::vec4& value) { tint = value; }
};

TEST_F(Tweens, FadeTouchesOnlyAlphaColorAllChannels) {
  auto& tinted = target.gameObject().AddComponent<Tinted>();
  tinted.tint = {0.2f, 0.4f, 0.6f, 0.3f};
  tween::Fade(tinted, 1.0f, 0.5);
  RunFrames(15);
  // Half way from 0.3 to 1.0 is 0.65.
  EXPECT_NEAR(tinted.tint.a, 0.65f, 0.02f);
  EXPECT_EQ(glm::vec3(tinted.tint), glm::vec3(0.2f, 0.4f, 0.6f));
  RunFrames(15);
  EXPECT_FLOAT_EQ(tinted.tint.a, 1.0f);
  tween::Color(tinted, {1, 0, 0, 0.85f}, 0.25);
  RunFrames(15);
  EXPECT_EQ(tinted.tint, glm::vec4(1, 0, 0, 0.85f));
}

TEST_F(Tweens, PathAndRectTweens) {
  target.SetPosition({0, 0, 0});
  // The path starts at the current position. Its two legs of 10 units take half a second each, so
  // the corner is reached on frame 30.
  tween::Path(target, {{10, 0, 0}, {10, 10, 0}}, 1.0);
  RunFrames(30);
  EXPECT_NEAR(target.position().x, 10.0f, 1e-3f);
  EXPECT_NEAR(target.position().y, 0.0f, 1e-3f);
  RunFrames(30);
  EXPECT_NEAR(target.position().y, 10.0f, 1e-3f);

  // The cast is unchecked and relies on UI objects having a RectTransform.
  auto& rect = static_cast<engine::RectTransform&>(world->CreateUiObject("bar").transform());
  rect.SetSizeDelta({0, 40});
  tween::Size(rect, {700, 40}, 2.0);
  tween::AnchorPosX(rect, -50.0f, 2.0);
  RunFrames(60);
  EXPECT_NEAR(rect.sizeDelta().x, 350.0f, 1e-2f);
  RunFrames(60);
  EXPECT_FLOAT_EQ(rect.sizeDelta().x, 700.0f);
  EXPECT_FLOAT_EQ(rect.anchoredPosition().x, -50.0f);
}

}  // namespace
