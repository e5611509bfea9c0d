/*
 * Tests the base class for managers that exist once per world. By default the first instance
 * outlives scene loads and later ones destroy their own objects; a class can opt out and go with
 * its scene. Existing only looks, whereas GetOrCreate makes an object when there is none. Scenes 0
 * and 1 each bring a manager, and scene 2 is empty.
 */
#include <gtest/gtest.h>

#include "core/services/singleton.h"
#include "engine/scene/scene_manager.h"
#include "support/world_fixture.h"

namespace {
using engine::GameObject;

class Manager final : public dm::Singleton<Manager> {
 public:
  int wakes = 0;
  void Awake() override {
    // The base call decides whether this instance is a duplicate, so it has to come before the
    // flag is read.
    Singleton::Awake();
    if (!isDuplicate) ++wakes;
  }
};

class LocalManager final : public dm::Singleton<LocalManager> {
 public:
  // Set in the constructor so that the choice is already in place when Awake runs.
  LocalManager() { canDestroyOnLoad = true; }
};

class SingletonTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    world->scenes().Register(0, "Loading",
                             [](engine::World& w) { w.CreateObject("Managers").AddComponent<Manager>(); });
    world->scenes().Register(1, "Game",
                             [](engine::World& w) { w.CreateObject("Managers").AddComponent<Manager>(); });
    world->scenes().Register(2, "Plain", [](engine::World&) {});
  }
};

TEST_F(SingletonTest, FirstInstanceSurvivesLoadsAndDuplicatesRemoveThemselves) {
  world->scenes().LoadSceneNow(0);
  Manager& first = Manager::Instance();
  engine::Ref<Manager> firstRef(first);
  world->scenes().LoadSceneNow(1);
  // The duplicate's removal is checked only after a frame, which gives its destruction time to
  // finish.
  RunFrames(1);
  ASSERT_TRUE(firstRef) << "the first instance survives the scene change";
  EXPECT_EQ(&Manager::Instance(), firstRef.Get());
  std::vector<Manager*> all;
  world->FindObjectsOfType(all, true);
  EXPECT_EQ(all.size(), 1u) << "the duplicate from the new scene destroyed its object";
  EXPECT_EQ(firstRef->wakes, 1);
}

TEST_F(SingletonTest, GettersOnAWorldWithoutTheManagerCreateNothing) {
  world->scenes().LoadSceneNow(2);
  const std::size_t objectsBefore = world->ObjectCount();
  EXPECT_EQ(LocalManager::Existing(), nullptr);
  RunFrames(1);
  EXPECT_EQ(LocalManager::Existing(), nullptr);
  EXPECT_EQ(world->ObjectCount(), objectsBefore) << "asking for a missing manager must not grow one";
  EXPECT_EQ(world->Find("LocalManager"), nullptr);
}

TEST_F(SingletonTest, GetOrCreateMakesAnObjectNamedAfterTheClassWhenNoneExists) {
  world->scenes().LoadSceneNow(2);
  LocalManager& made = LocalManager::GetOrCreate();
  EXPECT_EQ(made.gameObject().Name(), "LocalManager");
  EXPECT_EQ(&LocalManager::Instance(), &made);
  engine::Ref<LocalManager> ref(made);
  world->scenes().LoadSceneNow(2);
  EXPECT_FALSE(ref) << "canDestroyOnLoad instances go with their scene";
  EXPECT_EQ(LocalManager::Existing(), nullptr);
  EXPECT_NE(&LocalManager::GetOrCreate(), nullptr);
}

}  // namespace
