/*
 * Checks how presses, moves and releases reach UI handlers: which graphic is hit, which handler up
 * the hierarchy receives the event and whether a click follows. Most tests put recorders on
 * elements of a canvas, drive the pointer with Tap, or with Press, MoveTo and Release in that
 * order, and compare the fixture's shared journal with the exact expected sequence. The journal
 * keeps growing within a test, so it is cleared before each further gesture. Positions are world
 * units with the canvas centre at (540, 960).
 */
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/allocation_counter.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/text.h"
#include "ui_scene.h"

namespace {
using engine::PointerButton;
using engine::ui::Image;
using testing_support::Journal;
using ui_test::PointerRecorder;

class UiEvents : public ui_test::UiScene {
 protected:
  Journal journal;
};

TEST_F(UiEvents, OnlyTheFrontMostLiveTargetUnderThePointerIsPressed) {
  struct Case {
    const char* label;
    std::function<void(Image& front)> change;
    Journal expected;
  };
  const Case cases[] = {
      {"later sibling in front", [](Image&) {}, {"down:front", "up:front", "click:front"}},
      {"front not a raycast target",
       [](Image& front) { front.raycastTarget = false; },
       {"down:back", "up:back", "click:back"}},
      {"front inactive",
       [](Image& front) { front.gameObject().SetActive(false); },
       {"down:back", "up:back", "click:back"}},
      {"front graphic disabled",
       [](Image& front) { front.SetEnabled(false); },
       {"down:back", "up:back", "click:back"}},
      {"front under a group that lets hits through",
       [](Image& front) {
         front.gameObject().AddComponent<engine::ui::CanvasGroup>().blocksRaycasts = false;
       },
       {"down:back", "up:back", "click:back"}},
      {"front scaled to nothing",
       [](Image& front) { front.transform().SetLocalScale(glm::vec3(0.0f)); },
       {"down:back", "up:back", "click:back"}},
      {"front's handler disabled: it still covers the back",
       [](Image& front) { front.gameObject().GetComponent<PointerRecorder>()->SetEnabled(false); },
       {}},
  };
  for (const Case& c : cases) {
    auto& canvas = MakeCanvas();
    Image& back = ImageElement("back", canvas.transform(), {0, 0}, {300, 300});
    back.gameObject().AddComponent<PointerRecorder>(journal);
    Image& front = ImageElement("front", canvas.transform(), {100, 0}, {300, 300});
    front.gameObject().AddComponent<PointerRecorder>(journal);
    c.change(front);
    journal.clear();
    // The point lies in both images: back spans x 390 to 690 and front 490 to 790. Back can
    // therefore only be pressed when front lets the hit through.
    Tap({600, 960});
    EXPECT_EQ(journal, c.expected) << c.label;
    // Removed at once, or this case's images would still lie under the next case's tap.
    world->DestroyImmediate(canvas.gameObject());
  }
}

TEST_F(UiEvents, HigherCanvasOrderWinsOverHierarchyOrder) {
  // Popups is made first, so hierarchy order alone would put screens in front; only the order of 5
  // against 0 makes the popup win.
  auto& popups = MakeCanvas({1080, 1920}, 5, "popups");
  auto& screens = MakeCanvas({1080, 1920}, 0, "screens");
  ImageElement("popup", popups.transform(), {0, 0}, {400, 400})
      .gameObject()
      .AddComponent<PointerRecorder>(journal);
  ImageElement("screen", screens.transform(), {0, 0}, {400, 400})
      .gameObject()
      .AddComponent<PointerRecorder>(journal);
  Tap({540, 960});
  EXPECT_EQ(journal, (Journal{"down:popup", "up:popup", "click:popup"}));

  journal.clear();
  popups.sortingOrder = -1;
  Tap({540, 960});
  EXPECT_EQ(journal, (Journal{"down:screen", "up:screen", "click:screen"}))
      << "orders are read at each press";
}

TEST_F(UiEvents, AClickNeedsThePressAndReleaseOnTheSameHandler) {
  auto& canvas = MakeCanvas();
  ImageElement("left", canvas.transform(), {-300, 0}, {200, 200})
      .gameObject()
      .AddComponent<PointerRecorder>(journal);
  ImageElement("right", canvas.transform(), {300, 0}, {200, 200})
      .gameObject()
      .AddComponent<PointerRecorder>(journal);
  // Left spans x 140 to 340 and right 740 to 940, so the pointer goes from the middle of one to
  // the middle of the other.
  Press({240, 960});
  MoveTo({840, 960});
  Release({840, 960});
  EXPECT_EQ(journal, (Journal{"down:left", "up:left"}))
      << "the release goes to the pressed control, no click";

  journal.clear();
  Press({240, 960});
  MoveTo({840, 960});
  MoveTo({250, 970});
  Release({250, 970});
  EXPECT_EQ(journal, (Journal{"down:left", "up:left", "click:left"}))
      << "leaving and coming back still clicks";

  journal.clear();
  // x 540 falls in the gap between 340 and 740, so nothing is pressed and the later release over
  // left has no handler to go to.
  Press({540, 960});
  MoveTo({240, 960});
  Release({240, 960});
  EXPECT_EQ(journal, Journal{}) << "a press on nothing gives nothing, wherever it ends";
}

TEST_F(UiEvents, EventsBubbleUpToTheFirstActiveHandler) {
  auto& canvas = MakeCanvas();
  engine::RectTransform& card = Element("card", canvas.transform(), {0, 0}, {400, 200});
  card.gameObject().AddComponent<PointerRecorder>(journal);
  engine::RectTransform& button = Element("button", card, {0, 0}, {200, 100});
  auto& buttonHandler = button.gameObject().AddComponent<PointerRecorder>(journal);
  // The label fills the button's 200 x 100 area but has no recorder, so a tap on it has to climb
  // to the parent to be heard.
  auto& label = Element("label", button, {0, 0}, {200, 100}).gameObject().AddComponent<engine::ui::Text>();
  label.SetText("Play");
  Tap({540, 960});
  EXPECT_EQ(journal, (Journal{"down:button", "up:button", "click:button"})) << "the label's button takes it";

  journal.clear();
  buttonHandler.SetEnabled(false);
  Tap({540, 960});
  EXPECT_EQ(journal, (Journal{"down:card", "up:card", "click:card"})) << "a disabled handler is passed over";
}

TEST_F(UiEvents, MasksClipHitsToTheirRectangle) {
  auto& canvas = MakeCanvas();
  Image& window = ImageElement("window", canvas.transform(), {0, 0}, {400, 400});
  window.raycastTarget = false;
  window.gameObject().AddComponent<engine::ui::Mask>();
  ImageElement("item", window.transform(), {0, 250}, {200, 200})
      .gameObject()
      .AddComponent<PointerRecorder>(journal);
  // The mask reaches from y 760 to 1160 and the item from 1110 to 1310. y 1140 is in both, while
  // 1280 below is in the item alone.
  Tap({540, 960 + 180});
  EXPECT_EQ(journal, (Journal{"down:item", "up:item", "click:item"})) << "the visible part";
  journal.clear();
  Tap({540, 960 + 320});
  EXPECT_EQ(journal, Journal{}) << "the part outside the mask";
}

TEST_F(UiEvents, SecondaryButtonsPressAndReleaseButNeverClick) {
  auto& canvas = MakeCanvas();
  ImageElement("button", canvas.transform(), {0, 0}, {200, 200})
      .gameObject()
      .AddComponent<PointerRecorder>(journal);
  Press({540, 960}, PointerButton::Secondary);
  Release({540, 960}, PointerButton::Secondary);
  EXPECT_EQ(journal, (Journal{"down:button", "up:button"}));
}

TEST_F(UiEvents, PointerOverUiFollowsTheTouch) {
  auto& canvas = MakeCanvas();
  // No handler is attached: a raycast graphic alone counts as UI. It spans x 440 to 640, so the
  // move to (100, 100) leaves it while the touch is still held.
  ImageElement("panel", canvas.transform(), {0, 0}, {200, 200});
  EXPECT_FALSE(events.IsPointerOverUI(0)) << "no touch";
  Press({540, 960});
  EXPECT_TRUE(events.IsPointerOverUI(0));
  EXPECT_FALSE(events.IsPointerOverUI(1)) << "no second touch";
  MoveTo({100, 100});
  EXPECT_FALSE(events.IsPointerOverUI(0));
  Release({100, 100});
}

// Counts events without formatting anything.
class CountingHandler final : public engine::Component, public engine::ui::IPointerClickHandler {
 public:
  void OnPointerClick(const engine::ui::PointerEventData&) override { ++clicks; }
  int clicks = 0;
};

TEST_F(UiEvents, LayoutAndPointerHandlingAllocateNothingOnceWarm) {
  if (!testing_support::AllocationCounter::Available())
    GTEST_SKIP() << "allocation counting needs the sanitizer build";
  auto& canvas = MakeCanvas();
  CountingHandler* handler = nullptr;
  for (int i = 0; i < 40; ++i) {
    Image& image = ImageElement("cell", canvas.transform(), {-500 + 25 * i, 0}, {20, 20});
    // Cell 20 sits at -500 + 25 * 20 = 0, the canvas centre, and spans x 530 to 550.
    if (i == 20) handler = &image.gameObject().AddComponent<CountingHandler>();
  }
  const glm::vec2 onHandler(540, 960);
  // The first tap pays for layout and any buffers that grow on first use, so only repeated work is
  // counted below.
  Tap(onHandler);
  ASSERT_EQ(handler->clicks, 1);
  {
    testing_support::AllocationCounter counter;
    for (int i = 0; i < 5; ++i) {
      Press(onHandler);
      // Two units keep the pointer within the 20-wide cell, so each round still ends in a click: 1
      // warm-up plus 5 makes the 6 checked below.
      MoveTo(onHandler + glm::vec2(2, 0));
      Release(onHandler);
    }
    EXPECT_EQ(counter.Count(), 0u);
  }
  EXPECT_EQ(handler->clicks, 6);
}

}  // namespace
