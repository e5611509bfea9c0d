/*
 * Builds small UI scenes and feeds them pointer events for the UI tests. A test makes a canvas
 * first, hangs elements below it and then presses, moves or releases; every one of these injects a
 * single event and runs one frame, so its effect is visible on return. Points are given with y up
 * and flipped before they reach the input, using the screen size the last canvas was made with.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/input/input.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_handlers.h"
#include "support/world_fixture.h"

namespace ui_test {

/// A World with input and a UI event system, stepped on the fixed clock; points are screen pixels, y up.
class UiScene : public testing_support::WorldTest {
 protected:
  UiScene() {
    // Input is registered ahead of the event system that reads it.
    world->AddSystem(input);
    world->AddSystem(events);
  }

  /// A root canvas over a screen of `screen` pixels.
  engine::ui::Canvas& MakeCanvas(glm::vec2 screen = {1080, 1920}, int sortingOrder = 0,
                                 const std::string& name = "Canvas") {
    // The fixture, the input and the canvas must agree on the screen size, or a point would be
    // flipped or hit-tested against a different height than the one laid out.
    screenSize = screen;
    input.SetScreenSize(screen);
    engine::GameObject& object = world->CreateUiObject(name);
    auto& canvas = object.AddComponent<engine::ui::Canvas>();
    canvas.SetScreenSize(screen);
    canvas.sortingOrder = sortingOrder;
    return canvas;
  }

  /// A UI element with centred anchors and pivot at `position` from the parent's centre.
  static engine::RectTransform& Element(engine::World& world, const std::string& name,
                                        engine::Transform& parent, glm::vec2 position, glm::vec2 size) {
    // The cast holds because CreateUiObject gives its objects a RectTransform. Anchors and pivot
    // are left at their defaults, which the position relies on.
    auto& rect = static_cast<engine::RectTransform&>(world.CreateUiObject(name, &parent).transform());
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
  }
  engine::RectTransform& Element(const std::string& name, engine::Transform& parent, glm::vec2 position,
                                 glm::vec2 size) {
    return Element(*world, name, parent, position, size);
  }
  /// An element with an Image (a raycast target).
  engine::ui::Image& ImageElement(const std::string& name, engine::Transform& parent, glm::vec2 position,
                                  glm::vec2 size) {
    return Element(name, parent, position, size).gameObject().AddComponent<engine::ui::Image>();
  }

  // Converts to the y-down pixels the input takes: on a screen 1920 high, y 700 becomes 1220.
  [[nodiscard]] glm::vec2 YDown(glm::vec2 yUp) const { return {yUp.x, screenSize.y - yUp.y}; }
  void Press(glm::vec2 at, engine::PointerButton button = engine::PointerButton::Primary) {
    input.InjectPointer(YDown(at), engine::PointerAction::Down, button);
    // Running a frame here keeps successive events in separate frames, so a Tap takes two.
    RunFrames(1);
  }
  void MoveTo(glm::vec2 at) {
    input.InjectPointer(YDown(at), engine::PointerAction::Move);
    RunFrames(1);
  }
  void Release(glm::vec2 at, engine::PointerButton button = engine::PointerButton::Primary) {
    input.InjectPointer(YDown(at), engine::PointerAction::Up, button);
    RunFrames(1);
  }
  void Tap(glm::vec2 at) {
    Press(at);
    Release(at);
  }

  glm::vec2 screenSize{1080, 1920};
  // Declared before the event system, which is constructed with a reference to it; members are
  // initialised in this order.
  engine::Input input;
  engine::ui::EventSystem events{*world, input};
};

/// Writes "down:<object>", "up:<object>" and "click:<object>" to a journal.
class PointerRecorder final : public engine::Component,
                              public engine::ui::IPointerDownHandler,
                              public engine::ui::IPointerUpHandler,
                              public engine::ui::IPointerClickHandler {
 public:
  // Only the journal's address is kept, so the journal must outlive the last event sent to this
  // component.
  explicit PointerRecorder(testing_support::Journal& journal) : log(&journal) {}
  void OnPointerDown(const engine::ui::PointerEventData&) override { Write("down"); }
  void OnPointerUp(const engine::ui::PointerEventData&) override { Write("up"); }
  void OnPointerClick(const engine::ui::PointerEventData&) override { Write("click"); }

 private:
  // The object's name is read at the time of the event, which lets several recorders share one
  // journal and still be told apart.
  void Write(const char* what) { log->push_back(std::string(what) + ":" + gameObject().Name()); }
  testing_support::Journal* log;
};

}  // namespace ui_test
