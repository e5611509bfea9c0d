/*
 * Tests the store that maps paths to templates, where a template is a factory that fills in a root
 * object. Load finds or builds a template, Register adds or replaces one, Inspect gives a dormant
 * prototype to read, and Instantiate places a live copy in the world. A Marker component carries a
 * number set by the factory and counts its Awake calls, which shows both which factory ran and
 * whether the object was woken.
 */
#include <gtest/gtest.h>

#include "engine/resources/resources.h"
#include "support/world_fixture.h"

namespace {
using engine::GameObject;

struct Marker : engine::Component {
  int value = 0;
  int awakes = 0;
  void Awake() override { ++awakes; }
};

class ResourcesTest : public testing_support::WorldTest {
 protected:
  // Bound while the fixture is being constructed, so world must already exist when the WorldTest
  // constructor finishes, before any SetUp.
  engine::Resources& resources = world->resources();
};

TEST_F(ResourcesTest, MissingPathsGiveNullAndProvidersBuildOnDemand) {
  EXPECT_EQ(resources.Load("Levels/1"), nullptr);
  int built = 0;
  // The provider receives the full path, prefix included. Null means it has nothing there, and
  // Load passes that on. The same path failed above before the provider existed, so an earlier
  // miss must not be remembered.
  resources.AddProvider("Levels/", [&built](std::string_view path) -> std::unique_ptr<engine::Template> {
    if (path != "Levels/1") return nullptr;
    ++built;
    return std::make_unique<engine::Template>(
        std::string(path), "1", [](GameObject& root) { root.AddComponent<Marker>().value = 1; });
  });
  const engine::Template* level = resources.Load("Levels/1");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(resources.Load("Levels/1"), level) << "built once, then kept";
  EXPECT_EQ(built, 1);
  EXPECT_EQ(resources.Load("Levels/99"), nullptr);
}

TEST_F(ResourcesTest, ReplacingATemplateUpdatesItWhereItStands) {
  const engine::Template& first =
      resources.Register("VFX/Coin", [](GameObject& root) { root.AddComponent<Marker>().value = 1; });
  // A Ref tests false once its object is gone, which lets the test watch the old prototype without
  // keeping it alive.
  const engine::Ref<GameObject> oldPrototype = resources.Inspect(first);
  const engine::Template& second =
      resources.Register("VFX/Coin", [](GameObject& root) { root.AddComponent<Marker>().value = 2; });
  EXPECT_EQ(&second, &first) << "holders of the old address see the new template";
  EXPECT_EQ(resources.Load("VFX/Coin"), &first);
  EXPECT_EQ(second.Revision(), first.Revision());
  EXPECT_EQ(first.Revision(), 1u);
  EXPECT_EQ(resources.Inspect(first).GetComponent<Marker>()->value, 2);
  EXPECT_EQ(resources.Instantiate(first).GetComponent<Marker>()->value, 2);
  // The old prototype need not vanish inside Register; it has one frame to go.
  RunFrames(1);
  EXPECT_FALSE(oldPrototype) << "the old prototype is let go";
}

TEST_F(ResourcesTest, InspectingATemplatePlacesNothingAndWakesNothing) {
  const engine::Template& level = resources.Register("Levels/3", [](GameObject& root) {
    root.transform().SetLocalPosition({0, 2, 0});
    root.AddComponent<Marker>().value = 5;
  });
  GameObject& prototype = resources.Inspect(level);
  ASSERT_NE(prototype.GetComponent<Marker>(), nullptr);
  EXPECT_EQ(prototype.GetComponent<Marker>()->value, 5);
  // The factory has already run, as value shows, but the prototype is inactive and so Awake has
  // not.
  EXPECT_EQ(prototype.GetComponent<Marker>()->awakes, 0);
  EXPECT_FALSE(prototype.activeInHierarchy());
  EXPECT_EQ(world->Find("3"), nullptr);
  EXPECT_EQ(world->FindObjectOfType<Marker>(true), nullptr) << "prototypes live outside every scene";
  EXPECT_EQ(&resources.Inspect(level), &prototype);

  GameObject& parent = world->CreateObject("parent");
  parent.transform().SetLocalPosition({10, 0, 0});
  GameObject& copy = resources.Instantiate(level, &parent.transform());
  EXPECT_NE(&copy, &prototype);
  // The name is the last part of the path Levels/3.
  EXPECT_EQ(copy.Name(), "3");
  // The factory's position is kept as local to the parent, so (0, 2, 0) under (10, 0, 0) ends up
  // at (10, 2, 0) in the world.
  EXPECT_EQ(copy.transform().localPosition(), glm::vec3(0, 2, 0));
  EXPECT_EQ(copy.transform().position(), glm::vec3(10, 2, 0));
  EXPECT_EQ(copy.GetComponent<Marker>()->awakes, 1) << "Awake runs after the factory set the fields";
  EXPECT_EQ(world->Find("parent/3"), &copy);

  // Passing false leaves the copy inactive, so its Awake has not run; the null parent makes it a
  // root object.
  GameObject& idle = resources.Instantiate(level, nullptr, false);
  EXPECT_FALSE(idle.activeSelf());
  EXPECT_EQ(idle.GetComponent<Marker>()->awakes, 0);
  EXPECT_EQ(idle.transform().parent(), nullptr);
}

}  // namespace
