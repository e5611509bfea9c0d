/*
 * Drives Input with injected pointer, finger and key events, plus a few SDL events, and checks
 * what it reports frame by frame. Injected events wait in a queue and take effect at BeginFrame,
 * which the tests call by hand or, in the last one, through a world that has Input as a system. A
 * touch takes one phase per frame, so a press and release queued together are spread over two
 * frames. A finished touch is still listed for its closing frame and is gone in the next.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "support/world_fixture.h"

namespace {
using engine::Input;
using engine::PointerAction;
using engine::PointerButton;
using engine::TouchPhase;

// One frame of a script. An expectedCount of 0 leaves the phase unread, so the Began written in
// those rows is just a filler.
struct Step {
  std::vector<PointerAction> actions;  // injected before the frame begins, in order
  int expectedCount;
  TouchPhase expectedPhase;  // of touch 0, when there is one
};

// Plays a script on a fresh Input, so no state carries over between scripts. A wrong count ends
// this script, since later frames would fail as a consequence, but the caller goes on with the
// next one.
void RunScript(const std::vector<Step>& script, const std::string& name) {
  Input input;
  for (std::size_t frame = 0; frame < script.size(); ++frame) {
    for (const PointerAction action : script[frame].actions) input.InjectPointer({100, 200}, action);
    input.BeginFrame();
    ASSERT_EQ(input.touchCount(), script[frame].expectedCount) << name << ", frame " << frame;
    if (input.touchCount() > 0) {
      EXPECT_EQ(input.GetTouch(0).phase, script[frame].expectedPhase) << name << ", frame " << frame;
    }
  }
}

TEST(Input, PhasesAdvanceOnceAFrameAndNoTapIsLost) {
  using enum PointerAction;
  using enum TouchPhase;
  RunScript({{{Down}, 1, Began},
             {{}, 1, Stationary},
             {{Move}, 1, Moved},
             {{}, 1, Stationary},
             {{Up}, 1, Ended},
             {{}, 0, Began}},
            "press, hold, move, release");
  // Down and Up arrive together, yet the first frame shows Began and the release is held back for
  // the next. Otherwise a quick tap would start and end between two frames and nobody would see
  // it.
  RunScript({{{Down, Up}, 1, Began}, {{}, 1, Ended}, {{}, 0, Began}}, "tap inside one frame");
  // Four queued events take four frames: each press and each release gets its own, in the order
  // they came.
  RunScript(
      {{{Down, Up, Down, Up}, 1, Began}, {{}, 1, Ended}, {{}, 1, Began}, {{}, 1, Ended}, {{}, 0, Began}},
      "two taps inside one frame");
  // A move in the frame of the press must not turn Began into Moved, or code that waits for Began
  // would miss the press.
  RunScript({{{Down, Move, Move}, 1, Began}, {{}, 1, Stationary}}, "moves in the first frame keep Began");
  RunScript({{{Move}, 0, Began}, {{Up}, 0, Began}}, "hovering and stray releases make no touch");
  RunScript({{{Down}, 1, Began}, {{Down}, 1, Stationary}, {{Up}, 1, Ended}},
            "a second press while held is dropped");
}

TEST(Input, MovesReportPositionsAndDeltasInPixelsBothWaysUp) {
  Input input;
  input.SetScreenSize({2160, 3840}, {1080, 1920});  // two pixels per window point
  // Injected positions are already in pixels: 400 and 600 come back unchanged although the window
  // has two pixels per point. The upward y is counted from the bottom edge, 3840 - 600 = 3240.
  input.InjectPointer({400, 600}, PointerAction::Down);
  input.BeginFrame();
  const engine::Touch& pressed = input.GetTouch(0);
  EXPECT_EQ(pressed.fingerId, engine::kMousePointerId);
  EXPECT_EQ(pressed.position, glm::vec2(400, 600));
  EXPECT_EQ(pressed.positionYUp, glm::vec2(400, 3840 - 600));

  input.InjectPointer({420, 640}, PointerAction::Move);
  input.InjectPointer({440, 700}, PointerAction::Move);
  input.BeginFrame();
  // The delta covers the whole frame, from (400, 600) to (440, 700), and not just the last move of
  // (20, 60).
  EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(40, 100)) << "moves within a frame add up";
  input.BeginFrame();
  EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(0)) << "a still frame has no delta";
}

TEST(Input, FingersAreTouchesInTheOrderTheyWentDown) {
  Input input;
  input.SetScreenSize({1000, 2000});
  // The higher id goes down first, which tells order of arrival apart from order of id.
  input.InjectFinger(7, {100, 500}, PointerAction::Down);
  input.InjectFinger(3, {800, 1500}, PointerAction::Down);
  input.BeginFrame();
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.GetTouch(0).fingerId, 7);
  EXPECT_NEAR(input.GetTouch(1).position.x, 800, 1e-3);
  EXPECT_NEAR(input.GetTouch(1).positionYUp.y, 500, 1e-3);

  input.InjectFinger(7, {100, 500}, PointerAction::Up);
  // The first BeginFrame reports the lifted finger's end and the second drops it, which moves
  // finger 3 up to index 0. Callers should follow a finger by fingerId, as its index can change.
  input.BeginFrame();
  input.BeginFrame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).fingerId, 3) << "the remaining finger becomes touch 0";
}

TEST(Input, OnlyThePrimaryButtonMakesATouchButEveryButtonIsReported) {
  Input input;
  input.InjectPointer({50, 60}, PointerAction::Down, PointerButton::Secondary);
  input.InjectPointer({50, 60}, PointerAction::Down, PointerButton::Middle);
  input.BeginFrame();
  EXPECT_EQ(input.touchCount(), 0);
  // Transitions are listed in the order they were injected, whether or not they make a touch.
  ASSERT_EQ(input.pointerEvents().size(), 2u);
  EXPECT_EQ(input.pointerEvents()[0].button, PointerButton::Secondary);
  EXPECT_EQ(input.pointerEvents()[1].button, PointerButton::Middle);

  input.InjectPointer({50, 60}, PointerAction::Up, PointerButton::Secondary);
  input.InjectPointer({50, 60}, PointerAction::Down);
  input.BeginFrame();
  EXPECT_EQ(input.touchCount(), 1);
  ASSERT_EQ(input.pointerEvents().size(), 2u);
  EXPECT_EQ(input.pointerEvents()[0].action, PointerAction::Up);
  EXPECT_EQ(input.pointerEvents()[1].button, PointerButton::Primary);
  input.BeginFrame();
  EXPECT_TRUE(input.pointerEvents().empty()) << "the list only holds this frame's transitions";
}

TEST(Input, TakesSdlEventsButNotTheMouseCopiesOfFingers) {
  Input input;
  SDL_Event copy{};
  copy.type = SDL_MOUSEBUTTONDOWN;
  // SDL marks mouse events it makes up from touches with this id. Taking them as well as the
  // finger events would count one finger twice.
  copy.button.which = SDL_TOUCH_MOUSEID;
  copy.button.button = SDL_BUTTON_LEFT;
  EXPECT_FALSE(input.HandleEvent(copy));

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_FALSE(input.HandleEvent(quit));

  SDL_Event focusLost{};
  focusLost.type = SDL_WINDOWEVENT;
  focusLost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  input.InjectPointer({10, 10}, PointerAction::Down);
  input.BeginFrame();
  // Losing focus ends a held touch as Canceled rather than Ended, because the release may go to
  // another window. Like other endings it is shown for one frame.
  EXPECT_TRUE(input.HandleEvent(focusLost));
  input.BeginFrame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
  input.BeginFrame();
  EXPECT_EQ(input.touchCount(), 0);
}

TEST(Input, KeyDownLastsOneFrameWhileTheKeyStaysHeld) {
  Input input;
  input.InjectKey(SDL_SCANCODE_SPACE, true);
  input.BeginFrame();
  EXPECT_TRUE(input.spaceKeyDown());
  EXPECT_TRUE(input.GetKey(SDL_SCANCODE_SPACE));
  // Without a new key event, the down flag drops after its one frame while GetKey stays true until
  // the release is injected.
  input.BeginFrame();
  EXPECT_FALSE(input.spaceKeyDown());
  EXPECT_TRUE(input.GetKey(SDL_SCANCODE_SPACE));
  input.InjectKey(SDL_SCANCODE_SPACE, false);
  input.InjectKey(SDL_SCANCODE_A, true);
  input.BeginFrame();
  EXPECT_FALSE(input.GetKey(SDL_SCANCODE_SPACE));
  EXPECT_FALSE(input.spaceKeyDown());
  EXPECT_TRUE(input.GetKeyDown(SDL_SCANCODE_A));
}

// Gives the test below a world that runs frames; the tests above call BeginFrame themselves and
// need none.
class InputInWorld : public testing_support::WorldTest {};

TEST_F(InputInWorld, EventsQueuedBetweenFramesAreSeenByTheNextFrame) {
  Input input;
  world->AddSystem(input);
  input.InjectPointer({5, 5}, PointerAction::Down);
  EXPECT_EQ(input.touchCount(), 0) << "nothing changes until the frame begins";
  RunFrames(1);
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  RunFrames(1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
  // The world belongs to the fixture and outlives this local Input, so it has to let go of it
  // before the test body ends.
  world->RemoveSystem(input);
}

}  // namespace
