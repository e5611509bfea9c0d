/*
 * Checks in which order, and how often, the engine calls a behaviour's hooks as objects are
 * created, activated, stepped, disabled and destroyed. Recording components append one line per
 * hook to a journal held by the fixture, and a test compares that list, or a count taken from it,
 * with the sequence it expects. Clearing the journal between steps limits the next comparison to
 * the hooks of the step just made. Where a test must see that an object is gone, it holds a Ref,
 * which turns null, instead of touching the dead object.
 */
#include <gtest/gtest.h>

#include "engine/routine/behaviour.h"
#include "support/world_fixture.h"

namespace {
using engine::GameObject;
using testing_support::Journal;

// Writes the hook's name and its own label as one line, such as "Start a". The journal is shared
// by reference, so lines from several recorders stand in the order in which the hooks really ran.
class Recorder : public engine::Behaviour {
 public:
  Recorder(Journal& journalRef, std::string tagText) : journal(journalRef), label(std::move(tagText)) {}
  void Awake() override { journal.push_back("Awake " + label); }
  void OnEnable() override { journal.push_back("OnEnable " + label); }
  void Start() override { journal.push_back("Start " + label); }
  void FixedUpdate() override { journal.push_back("FixedUpdate " + label); }
  void Update() override { journal.push_back("Update " + label); }
  void LateUpdate() override { journal.push_back("LateUpdate " + label); }
  void OnDisable() override { journal.push_back("OnDisable " + label); }
  void OnDestroy() override { journal.push_back("OnDestroy " + label); }

 private:
  Journal& journal;
  std::string label;
};

// Its Start builds more objects than the start queue had room for, while the queue is being walked.
class Spawner : public engine::Behaviour {
 public:
  Spawner(Journal& journalRef, int countValue) : journal(journalRef), count(countValue) {}
  void Start() override {
    // Runs inside the engine's walk over pending starts, so each new recorder joins the queue
    // being walked. The spawner writes no line of its own and so does not disturb the count of
    // starts.
    for (int i = 0; i < count; ++i)
      world().CreateObject("spawned").AddComponent<Recorder>(journal, std::to_string(i));
  }

 private:
  Journal& journal;
  int count;
};

class Lifecycle : public testing_support::WorldTest {
 protected:
  Journal journal;
};

TEST_F(Lifecycle, AwakeAndEnableRunAtOnceStartBeforeFirstUpdate) {
  GameObject& object = world->CreateObject("a");
  object.AddComponent<Recorder>(journal, "a");
  EXPECT_EQ(journal, (Journal{"Awake a", "OnEnable a"}));
  journal.clear();
  RunFrames(1);  // 1/60 s < 0.02 s: no fixed step on the first frame
  EXPECT_EQ(journal, (Journal{"Start a", "Update a", "LateUpdate a"}));
  journal.clear();
  // Two frames add up to 2/60 s, about 0.033 s, which passes 0.02 s once: one fixed step runs,
  // ahead of Update. Start ran in the frame before and does not come back.
  RunFrames(1);
  EXPECT_EQ(journal, (Journal{"FixedUpdate a", "Update a", "LateUpdate a"}));
}

// The queue makes room for components as they are created; a Start that creates many must not move the
// list that is calling it (the address sanitizer sees that).
TEST_F(Lifecycle, StartsThatCreateManyComponentsStartThemAllInTheSameFrame) {
  // Three spawners with 40 recorders each give the 120 Start lines expected below.
  for (int i = 0; i < 3; ++i) world->CreateObject("spawner").AddComponent<Spawner>(journal, 40);
  RunFrames(1);
  std::size_t started = 0;
  for (const std::string& line : journal) started += line.starts_with("Start ") ? 1u : 0u;
  EXPECT_EQ(started, 120u);
}

// The child gets its component before the parent does, so the parent-first order seen here must
// come from the hierarchy and not from the order of creation.
TEST_F(Lifecycle, ActivationRunsParentFirstAndWaitsForInactiveObjects) {
  GameObject& parent = world->CreateObject("parent");
  parent.SetActive(false);
  GameObject& child = world->CreateObject("child", &parent.transform());
  child.AddComponent<Recorder>(journal, "child");
  parent.AddComponent<Recorder>(journal, "parent");
  EXPECT_TRUE(journal.empty()) << "no hooks while the hierarchy is inactive";
  // activeSelf is the object's own flag and stays true under an inactive parent; activeInHierarchy
  // also depends on the ancestors.
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());

  parent.SetActive(true);
  EXPECT_EQ(journal, (Journal{"Awake parent", "OnEnable parent", "Awake child", "OnEnable child"}));
  journal.clear();
  parent.SetActive(false);
  EXPECT_EQ(journal, (Journal{"OnDisable parent", "OnDisable child"}));
  journal.clear();
  parent.SetActive(true);
  EXPECT_EQ(journal, (Journal{"OnEnable parent", "OnEnable child"})) << "Awake runs only once";
}

TEST_F(Lifecycle, StartRunsOnceEvenAcrossDisableAndReenable) {
  GameObject& object = world->CreateObject("a");
  auto& recorder = object.AddComponent<Recorder>(journal, "a");
  // Disabled before its first frame, the component has had Awake but its Start is still pending,
  // and it must stay pending for as long as the component is off.
  recorder.SetEnabled(false);
  RunFrames(2);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "Start a"), 0);
  recorder.SetEnabled(true);
  RunFrames(3);
  // Start has run by now, so switching the whole object off and on must not queue it again.
  object.SetActive(false);
  object.SetActive(true);
  RunFrames(3);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "Start a"), 1);
}

TEST_F(Lifecycle, DestroyWaitsForTheEndOfTheFrameImmediateDoesNot) {
  GameObject& deferred = world->CreateObject("deferred");
  deferred.AddComponent<Recorder>(journal, "d");
  GameObject& immediate = world->CreateObject("immediate");
  immediate.AddComponent<Recorder>(journal, "i");
  engine::Ref<GameObject> deferredRef(deferred);
  engine::Ref<GameObject> immediateRef(immediate);
  // Drops the Awake and OnEnable lines that adding the two components wrote.
  journal.clear();

  world->Destroy(deferred);
  EXPECT_TRUE(deferredRef) << "still there until the frame ends";
  world->DestroyImmediate(immediate);
  EXPECT_FALSE(immediateRef);
  EXPECT_EQ(journal, (Journal{"OnDisable i", "OnDestroy i"}));
  journal.clear();

  // The object marked for destruction still lives through a full frame, including its first Start,
  // and is disabled and destroyed after LateUpdate.
  RunFrames(1);
  EXPECT_FALSE(deferredRef);
  EXPECT_EQ(journal, (Journal{"Start d", "Update d", "LateUpdate d", "OnDisable d", "OnDestroy d"}));
}

TEST_F(Lifecycle, DestroyingAParentTakesItsChildrenAndNullsEveryRef) {
  GameObject& parent = world->CreateObject("parent");
  GameObject& child = world->CreateObject("child", &parent.transform());
  auto& recorder = child.AddComponent<Recorder>(journal, "child");
  engine::Ref<Recorder> recorderRef(recorder);
  engine::Ref<GameObject> childRef(child);
  world->DestroyImmediate(parent);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(recorderRef);
  // A count of zero shows that the child went with its parent and was not left behind as a root
  // object.
  EXPECT_EQ(world->ObjectCount(), 0u);
  // A new object may reuse the slot; the old refs must stay null.
  GameObject& reuse = world->CreateObject("reuse");
  EXPECT_FALSE(childRef);
  EXPECT_TRUE(engine::Ref<GameObject>(reuse));
}

class SelfDestroyer : public engine::Behaviour {
 public:
  explicit SelfDestroyer(Journal& journalRef) : journal(journalRef) {}
  void Update() override {
    // The line is written first because DestroyImmediate ends this component, and its journal
    // member must not be read after that.
    journal.push_back("Update");
    world().DestroyImmediate(gameObject());
  }

 private:
  Journal& journal;
};

TEST_F(Lifecycle, ChangesDuringAnUpdateWalkAreSafe) {
  // Each updater destroys itself and the walk must skip the hole; a component added during the walk
  // waits for the next frame.
  for (int i = 0; i < 3; ++i) world->CreateObject("x").AddComponent<SelfDestroyer>(journal);
  // All three updaters must get their call although each one removes itself during the walk: three
  // lines and no objects left. The second frame then adds nothing.
  RunFrames(1);
  EXPECT_EQ(journal.size(), 3u);
  EXPECT_EQ(world->ObjectCount(), 0u);
  RunFrames(1);
  EXPECT_EQ(journal.size(), 3u);
}

// Destroys a sibling from one of its hooks, as a component that replaces another one does.
class SiblingRemover : public Recorder {
 public:
  enum class When { Awake, OnDisable };
  SiblingRemover(Journal& journalRef, std::string tagText, When hook)
      : Recorder(journalRef, std::move(tagText)), when(hook) {}
  // Set by the test once the components exist. Being a Ref, it reads as null after the victim is
  // destroyed, so a later RemoveVictim does nothing.
  engine::Ref<engine::Component> victim;
  void Awake() override {
    // The base hook writes its line before the removal, so the remover's line comes ahead of those
    // the victim writes while it goes.
    Recorder::Awake();
    if (when == When::Awake) RemoveVictim();
  }
  void OnDisable() override {
    Recorder::OnDisable();
    if (when == When::OnDisable) RemoveVictim();
  }

 private:
  void RemoveVictim() {
    if (engine::Component* doomed = victim.Get()) world().DestroyImmediate(*doomed);
  }
  When when;
};

TEST_F(Lifecycle, AHookThatDestroysASiblingLeavesTheOtherSiblingsWalked) {
  using When = SiblingRemover::When;
  struct Case {
    const char* label;
    When when;
    bool victimEarlier;  // the destroyed sibling comes before the remover, else after it
    Journal expected;
  };
  // When Awake removes a, that component is already enabled, so its OnDisable and OnDestroy fall
  // between the remover's Awake and OnEnable. When Awake removes b, that component has not woken
  // yet and goes without a line. When OnDisable removes a, the walk has already disabled it, so
  // just its OnDestroy follows.
  const Case cases[] = {
      {"awake removes an earlier sibling",
       When::Awake,
       true,
       {"Awake a", "OnEnable a", "Awake remover", "OnDisable a", "OnDestroy a", "OnEnable remover", "Awake c",
        "OnEnable c"}},
      {"awake removes a later sibling",
       When::Awake,
       false,
       {"Awake remover", "OnEnable remover", "Awake c", "OnEnable c"}},
      {"disable removes an earlier sibling",
       When::OnDisable,
       true,
       {"OnDisable a", "OnDisable remover", "OnDestroy a", "OnDisable c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    GameObject& object = world->CreateObject("object");
    // Keeps the hooks from running while components are added; otherwise the remover's Awake would
    // come before its victim is set.
    object.SetActive(false);
    // Hooks follow the order of these additions: a, remover, c when the victim is earlier, and
    // remover, b, c when it is later.
    engine::Component* earlier = c.victimEarlier ? &object.AddComponent<Recorder>(journal, "a") : nullptr;
    auto& remover = object.AddComponent<SiblingRemover>(journal, "remover", c.when);
    auto& later = object.AddComponent<Recorder>(journal, c.victimEarlier ? "c" : "b");
    if (!c.victimEarlier) object.AddComponent<Recorder>(journal, "c");
    remover.victim = c.victimEarlier ? earlier : &later;
    journal.clear();
    // The components must be enabled before they can be disabled, and the lines from that first
    // activation are dropped.
    if (c.when == When::OnDisable) {
      object.SetActive(true);
      journal.clear();
      object.SetActive(false);
    } else {
      object.SetActive(true);
    }
    EXPECT_EQ(journal, c.expected);
    journal.clear();
    // Lines written by this teardown are cleared in the next pass before the object is activated.
    world->DestroyImmediate(object);
  }
}

TEST_F(Lifecycle, FindByTypeAndNameSeesOnlyActiveObjects) {
  GameObject& root = world->CreateObject("Root");
  GameObject& child = world->CreateObject("Child", &root.transform());
  child.AddComponent<Recorder>(journal, "c");
  EXPECT_EQ(world->Find("Child"), &child);
  EXPECT_EQ(world->Find("Root/Child"), &child);
  EXPECT_NE(world->FindObjectOfType<Recorder>(), nullptr);
  // Switching off the root hides the child from lookups although the child's own flag is
  // unchanged; passing true brings inactive objects back into the type searches.
  root.SetActive(false);
  EXPECT_EQ(world->Find("Child"), nullptr);
  EXPECT_EQ(world->FindObjectOfType<Recorder>(), nullptr);
  EXPECT_NE(world->FindObjectOfType<Recorder>(true), nullptr);
  EXPECT_EQ(root.GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_NE(root.GetComponentInChildren<Recorder>(true), nullptr);
}

}  // namespace
