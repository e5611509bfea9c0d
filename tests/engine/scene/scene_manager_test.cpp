/*
 * Checks scene changes on a world with two registered scenes, each of which builds one named
 * object. Looking that object up shows which scene's content is present, both for immediate loads
 * and for loads spread over frames.
 */
#include <gtest/gtest.h>

#include "engine/scene/scene_manager.h"
#include "support/world_fixture.h"

namespace {
using engine::GameObject;
using engine::Ref;

class SceneLoading : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    world->scenes().Register(0, "Loading", [](engine::World& w) { w.CreateObject("LoadingThing"); });
    world->scenes().Register(1, "Game", [](engine::World& w) { w.CreateObject("GameThing"); });
    world->scenes().LoadSceneNow(0);
  }
};

TEST_F(SceneLoading, LoadReplacesTheSceneButKeepsSurvivors) {
  GameObject& kept = world->CreateObject("Kept");
  // Just the parent is marked to survive, so finding the child later shows that the mark covers
  // the hierarchy below it.
  world->CreateObject("KeptChild", &kept.transform());
  world->KeepAcrossScenes(kept);
  Ref<GameObject> loadingThing(world->Find("LoadingThing"));
  // Without this check a failed lookup would leave the ref null and the test below would pass for
  // the wrong reason.
  ASSERT_TRUE(loadingThing);
  world->scenes().LoadSceneNow(1);
  EXPECT_FALSE(loadingThing);
  EXPECT_NE(world->Find("Kept/KeptChild"), nullptr);
  EXPECT_NE(world->Find("GameThing"), nullptr);
  EXPECT_EQ(world->scenes().ActiveScene().buildIndex, 1);
  EXPECT_EQ(world->scenes().ActiveScene().name, "Game");
}

TEST_F(SceneLoading, AsyncLoadHoldsAtNinetyPercentUntilAllowed) {
  auto load = world->scenes().LoadSceneAsync(1);
  load->allowSceneActivation = false;
  const int frames = RunUntil([&] { return load->progress() >= 0.9f; });
  EXPECT_GT(frames, 0);
  EXPECT_EQ(load->progress(), 0.9f) << "exactly 0.9 while held";
  // Further frames must neither finish the held load nor remove the old scene.
  RunFrames(30);
  EXPECT_EQ(load->progress(), 0.9f);
  EXPECT_FALSE(load->isDone());
  EXPECT_NE(world->Find("LoadingThing"), nullptr);
  load->allowSceneActivation = true;
  RunFrames(1);
  EXPECT_TRUE(load->isDone());
  EXPECT_EQ(load->progress(), 1.0f);
  EXPECT_EQ(world->Find("LoadingThing"), nullptr);
  EXPECT_NE(world->Find("GameThing"), nullptr);
}

TEST_F(SceneLoading, UnknownSceneIsRefusedWithoutCrashing) {
  world->scenes().LoadSceneNow(7);
  EXPECT_EQ(world->scenes().ActiveScene().buildIndex, 0);
  // A refused load still returns a handle that can be queried, but it does not finish.
  auto load = world->scenes().LoadSceneAsync(7);
  RunFrames(10);
  EXPECT_FALSE(load->isDone());
}

}  // namespace
