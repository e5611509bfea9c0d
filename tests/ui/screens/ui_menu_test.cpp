/*
 * Runs a bare UIMenu subclass through world frames to check what the base class does by itself:
 * stretch on start, move to the front on Show, and destroy an uncached object after Hide. The
 * tests build their screens with AddScreen under the fixture's parent and run one frame before
 * they show, hide or measure anything.
 */
#include "ui/screens/ui_menu.h"

#include <gtest/gtest.h>

#include "engine/scene/rect_transform.h"
#include "support/world_fixture.h"

namespace {

class PlainMenu final : public dm::UIMenu {};

class UIMenuTest : public testing_support::WorldTest {
 protected:
  engine::GameObject& parent = world->CreateUiObject("Parent");

  PlainMenu& AddScreen(const char* name, bool cached) {
    engine::GameObject& object = world->CreateUiObject(name, &parent.transform());
    auto& rect = static_cast<engine::RectTransform&>(object.transform());
    // All four offsets are non-zero, so the zeros expected later can only come from the menu
    // resizing itself.
    rect.SetOffsets({40.0f, 60.0f}, {-40.0f, -60.0f});  // a template drawn smaller than its parent
    PlainMenu& menu = object.AddComponent<PlainMenu>();
    menu.canCache = cached;
    return menu;
  }
};

TEST_F(UIMenuTest, StartStretchesTheScreenOverItsParent) {
  PlainMenu& menu = AddScreen("Screen", true);
  RunFrames(1);
  ASSERT_TRUE(menu.rect);
  EXPECT_EQ(menu.rect->offsetMin(), glm::vec2(0.0f));
  EXPECT_EQ(menu.rect->offsetMax(), glm::vec2(0.0f));
}

TEST_F(UIMenuTest, ShowActivatesAndDrawsOverEverySiblingScreen) {
  PlainMenu& first = AddScreen("First", true);
  PlainMenu& second = AddScreen("Second", true);
  first.gameObject().SetActive(false);
  RunFrames(1);
  first.Show();
  EXPECT_TRUE(first.gameObject().activeSelf());
  // With two siblings, index 1 is the last place, so showing either screen must move it there.
  EXPECT_EQ(first.transform().GetSiblingIndex(), 1);
  second.Show();
  EXPECT_EQ(second.transform().GetSiblingIndex(), 1);
}

TEST_F(UIMenuTest, HideDestroysOnlyAScreenThatIsNotCached) {
  // Held as Refs because the object may be destroyed during the test; a Ref then tests false,
  // where a plain reference would dangle.
  const engine::Ref<engine::GameObject> kept = AddScreen("Kept", true).gameObject();
  const engine::Ref<engine::GameObject> dropped = AddScreen("Dropped", false).gameObject();
  RunFrames(1);
  kept->GetComponent<PlainMenu>()->Hide();
  dropped->GetComponent<PlainMenu>()->Hide();
  RunFrames(1);
  EXPECT_TRUE(kept);
  EXPECT_TRUE(kept->activeSelf()) << "the base keeps a cached screen as it is; subclasses deactivate it";
  EXPECT_FALSE(dropped);
}

}  // namespace
