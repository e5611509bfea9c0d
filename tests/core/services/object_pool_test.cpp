/*
 * Tests the object pool through its static calls. Templates registered with the world act as the
 * pool keys, Spawn hands out an idle copy or builds one, and Recycle either parks the object under
 * the pool or destroys it. A small component counts its wake and enable calls, which shows whether
 * a copy was reused or newly built. Destruction through Recycle is checked after one more frame,
 * using references that turn false when their object is gone.
 */
#include <gtest/gtest.h>

#include "core/services/object_pool.h"
#include "engine/resources/resources.h"
#include "support/world_fixture.h"

namespace {
using dm::ObjectPool;
using engine::GameObject;
using engine::Ref;

struct Counter : engine::Component {
  int awakes = 0;
  int enables = 0;
  void Awake() override { ++awakes; }
  void OnEnable() override { ++enables; }
};

class PoolTest : public testing_support::WorldTest {
 protected:
  // The offset of (3, 4, 0) is deliberately not zero: a spawned copy found at the origin shows
  // that Spawn resets the position the factory had set.
  const engine::Template& coin = world->resources().Register("VFX/Coin", [](GameObject& root) {
    root.transform().SetLocalPosition({3, 4, 0});
    root.AddComponent<Counter>();
  });
  // No test creates a pool for this template, so it stands for objects that are built on demand.
  const engine::Template& spark =
      world->resources().Register("VFX/Spark", [](GameObject& root) { root.AddComponent<Counter>(); });
  GameObject& parent = world->CreateObject("parent");
};

TEST_F(PoolTest, RecycledCopyComesBackActiveAtTheOrigin) {
  ObjectPool::CreatePool(coin, 2);
  EXPECT_EQ(ObjectPool::CountPooled(coin), 2);
  GameObject& spawned = ObjectPool::Spawn(coin, &parent.transform());
  EXPECT_TRUE(spawned.activeInHierarchy());
  EXPECT_EQ(spawned.transform().parent(), &parent.transform());
  EXPECT_EQ(spawned.transform().localPosition(), glm::vec3(0.0f));
  EXPECT_EQ(spawned.GetComponent<Counter>()->awakes, 1) << "pooled copies wake on first use, not when built";

  spawned.transform().SetLocalPosition({9, 9, 0});
  spawned.transform().SetLocalEulerAngles({0, 0, 45});
  ObjectPool::Recycle(spawned);
  EXPECT_FALSE(spawned.activeSelf());
  // Idle copies are kept as children of the pool's own object, so they no longer depend on the
  // parent they were spawned under.
  EXPECT_EQ(spawned.transform().parent(), &ObjectPool::GetOrCreate().transform());

  // Drain the other idle copy first; the recycled one went to the back of the list.
  GameObject& other = ObjectPool::Spawn(coin);
  GameObject& again = ObjectPool::Spawn(coin, &parent.transform());
  EXPECT_NE(&other, &spawned);
  EXPECT_EQ(&again, &spawned);
  EXPECT_TRUE(again.activeInHierarchy());
  EXPECT_EQ(again.transform().localPosition(), glm::vec3(0.0f));
  EXPECT_EQ(again.transform().localEulerAngles(), glm::vec3(0.0f));
  EXPECT_EQ(again.GetComponent<Counter>()->awakes, 1);
  // Awake runs once in a copy's life, OnEnable on each activation: the first spawn and this one
  // make 2.
  EXPECT_EQ(again.GetComponent<Counter>()->enables, 2);
}

TEST_F(PoolTest, UnpooledTemplatesAreBuiltNewAndDestroyedOnRecycle) {
  GameObject& made = ObjectPool::Spawn(spark, &parent.transform());
  Ref<GameObject> ref(made);
  // An object from a template without a pool is not tracked, so Recycle has nowhere to return it
  // and destroys it.
  EXPECT_FALSE(ObjectPool::IsSpawned(made));
  ObjectPool::Recycle(made);
  RunFrames(1);
  EXPECT_FALSE(ref);
  // Objects the pool never handed out are destroyed too.
  GameObject& stranger = world->CreateObject("stranger");
  Ref<GameObject> strangerRef(stranger);
  ObjectPool::Recycle(stranger);
  RunFrames(1);
  EXPECT_FALSE(strangerRef);
}

TEST_F(PoolTest, QueriesAndRecycleWithoutAPoolMakeNone) {
  GameObject& stranger = world->CreateObject("stranger");
  // This must come before any spawn in the test, since it relies on the world having no pool yet.
  EXPECT_EQ(ObjectPool::Existing(), nullptr);
  EXPECT_FALSE(ObjectPool::IsSpawned(stranger));
  EXPECT_EQ(ObjectPool::CountPooled(coin), 0);
  EXPECT_EQ(ObjectPool::CountSpawned(coin), 0);
  Ref<GameObject> strangerRef(stranger);
  ObjectPool::Recycle(stranger);
  RunFrames(1);
  EXPECT_FALSE(strangerRef) << "an object no pool handed out is still destroyed";
  EXPECT_EQ(ObjectPool::Existing(), nullptr);
  EXPECT_EQ(world->Find("ObjectPool"), nullptr);
  // Spawning is the one operation that makes the pool.
  ObjectPool::Spawn(coin);
  EXPECT_NE(ObjectPool::Existing(), nullptr);
}

TEST_F(PoolTest, DestroyedIdleCopiesAreSkippedAndAnEmptyPoolGrows) {
  ObjectPool::CreatePool(coin, 1);
  GameObject& first = ObjectPool::Spawn(coin);
  ObjectPool::Recycle(first);
  // The only idle copy dies behind the pool's back. The next Spawn has to pass over that dead
  // entry and, with nothing left, build a copy: 0 pooled, 1 spawned.
  world->DestroyImmediate(first);
  GameObject& fresh = ObjectPool::Spawn(coin);
  EXPECT_TRUE(fresh.activeInHierarchy());
  EXPECT_TRUE(ObjectPool::IsSpawned(fresh));
  EXPECT_EQ(ObjectPool::CountPooled(coin), 0);
  EXPECT_EQ(ObjectPool::CountSpawned(coin), 1);
}

// A skin or content update replaces a template while its pool holds copies and some are out.
TEST_F(PoolTest, AReplacedTemplateIsSpawnedFromItsNewFactoryAndOldCopiesAreNotReused) {
  ObjectPool::CreatePool(coin, 2);
  GameObject& out = ObjectPool::Spawn(coin);
  const Ref<GameObject> outRef = out;
  const Ref<GameObject> idleRef = ObjectPool::Spawn(coin);
  // Now one old copy is idle and one is still out, so the replacement below meets both situations.
  ObjectPool::Recycle(*idleRef);
  world->resources().Register("VFX/Coin", [](GameObject& root) {
    root.AddComponent<Counter>();
    root.SetTag("new");
  });
  // Registering the same name again keeps the template's address, so the reference held by the
  // fixture stays usable as a key.
  EXPECT_EQ(world->resources().Load("VFX/Coin"), &coin) << "the pool's key still names the template";

  GameObject& fresh = ObjectPool::Spawn(coin);
  EXPECT_EQ(fresh.tag(), "new");
  EXPECT_TRUE(ObjectPool::IsSpawned(fresh));
  ObjectPool::Recycle(out);  // built before the replacement: dropped, not pooled
  ObjectPool::Recycle(fresh);
  RunFrames(1);
  EXPECT_FALSE(outRef);
  EXPECT_FALSE(idleRef);
  // Of the three copies only the new one is left in the pool: the old idle one was discarded and
  // the old one outside was dropped on its return.
  EXPECT_EQ(ObjectPool::CountPooled(coin), 1);
  EXPECT_EQ(&ObjectPool::Spawn(coin), &fresh) << "copies of the new revision are reused";
  EXPECT_EQ(ObjectPool::CountSpawned(coin), 1);
}

TEST_F(PoolTest, StartupPoolsFollowTheirMode) {
  struct Case {
    ObjectPool::StartupPoolMode mode;
    int afterAwake;
    int afterFirstFrame;
  };
  const Case cases[] = {{ObjectPool::StartupPoolMode::Awake, 3, 3},
                        {ObjectPool::StartupPoolMode::Start, 0, 3},
                        {ObjectPool::StartupPoolMode::CallManually, 0, 0}};
  for (const Case& c : cases) {
    GameObject& holder = world->CreateObject("pool");
    // The object stays inactive while the component is set up, because Awake would otherwise run
    // before the mode and the list are filled in.
    holder.SetActive(false);
    auto& pool = holder.AddComponent<ObjectPool>();
    pool.startupPoolMode = c.mode;
    pool.startupPools.push_back({3, &coin});
    holder.SetActive(true);
    EXPECT_EQ(ObjectPool::CountPooled(coin), c.afterAwake);
    RunFrames(1);
    EXPECT_EQ(ObjectPool::CountPooled(coin), c.afterFirstFrame);
    // Two calls in a row: in the manual mode the first takes the count from 0 to 3 and the second
    // adds nothing; in the other modes both leave it at 3.
    ObjectPool::CreateStartupPools();
    ObjectPool::CreateStartupPools();
    EXPECT_EQ(ObjectPool::CountPooled(coin), 3) << "built once, whatever the mode";
    // The pool has to go before the next mode is tried, or its 3 copies would spoil the count
    // expected after Awake.
    world->DestroyImmediate(holder);
  }
}

}  // namespace
