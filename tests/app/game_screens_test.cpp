/*
 * Plays the game scene through injected touches and checks how the machine, the cup, the tutorial
 * and the settings respond. A test builds a level with StartOn, turns a laid-out element into a
 * screen point with CentreOf, and sends Down and Up through Pointer or Finger, which also run the
 * frame that handles them. Results are then read from the menu and from singletons such as the
 * ingame manager and the user config. The tests move time on by running frames, so a wait is
 * written as a frame count at 60 per second. One plain test needs no scene and checks the colour
 * mixing arithmetic alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game_scenes.h"
#include "app/screen_auto_player.h"
#include "core/progress/user_config.h"
#include "drink/fluid_holder.h"
#include "drink/machine.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/world.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "fluid/fluxon_spawner.h"
#include "level/ingame_manager.h"
#include "support/temp_folder.h"
#include "ui/controls/animated_pointer.h"
#include "ui/screens/bubble_btn_ui.h"
#include "ui/screens/daily_bonus_menu.h"
#include "ui/screens/ingame_menu.h"
#include "ui/screens/setting_menu.h"
#include "ui/screens/ui_manager.h"

namespace {

using dm::BubbleBtnUI;
using dm::IngameMenu;

constexpr glm::vec2 kScreen{1080.0f, 1920.0f};

// The real game scene with input and the UI event system, played through injected pointer events at
// the laid-out buttons, on a 1080 x 1920 screen (one canvas unit per pixel).
class GameScreens : public ::testing::Test {
 protected:
  // The event system takes references to both the world and the input, so the input service is
  // added first. The screen size must match kScreen, because Pointer and Finger flip y with that
  // same constant.
  void SetUp() override {
    world->SetPrefs(std::make_unique<engine::Prefs>(folder / "progress.db"));
    input = &world->AddService(std::make_unique<engine::Input>());
    input->SetScreenSize(kScreen);
    events = &world->AddService(std::make_unique<engine::ui::EventSystem>(*world, *input));
    dm::UserConfig::Instance().Init();
    dm::app::RegisterGameTemplates(world->resources(), DM_ASSETS_DIR);
    dm::app::AddGameManager(*world, std::filesystem::path(DM_ASSETS_DIR) / "catalog");
  }
  // Destroys the world before the physics, the reverse of what the member order would do by
  // itself. Both pointers are null afterwards, and input and events dangle until SetUp runs on a
  // new world.
  void TearDown() override {
    world.reset();
    physics.reset();
  }
  // Uses a fixed step, so 60 frames are one second of game time however fast the test itself runs.
  void RunFrames(int count) {
    for (int i = 0; i < count; ++i) world->Frame(1.0 / 60.0);
  }
  // Builds the game scene on `level` and runs until the in-level screen is up and laid out (after the
  // customer's entrance on the first level of a theme).
  IngameMenu& StartOn(int level) {
    // The level is stored before the scene is built, so the build already finds the wanted level
    // in the config.
    dm::UserConfig::Instance().SetCurLevel(level);
    dm::app::BuildGameScene(*world);
    IngameMenu* menu = dm::UIManager::Instance().ingameMenu.Get();
    // Waits for both conditions, since the screen can be active while its button list is still
    // empty. The limit of 400 frames is about 6.7 s; a level that needs longer fails the
    // expectation below instead of hanging the suite.
    for (int frame = 0; frame < 400 && !(menu->gameObject().activeSelf() && !menu->bubbleBtns.empty());
         ++frame)
      RunFrames(1);
    RunFrames(2);
    EXPECT_TRUE(menu->gameObject().activeSelf()) << "the level run shows the screen";
    return *menu;
  }
  // Shows the screen again, as replay and skip do; from the second showing on it opens the daily bonus
  // card, which is closed here so the buttons can be reached.
  void ShowAgain(IngameMenu& menu) {
    menu.Show();
    dm::DailyBonusMenu* bonus = dm::UIManager::Instance().dailyBonusMenu.Get();
    // A failed ASSERT leaves only this helper, not the calling test, which would carry on with the
    // card possibly still covering the buttons.
    ASSERT_TRUE(bonus && bonus->gameObject().activeSelf()) << "the daily bonus is offered";
    bonus->Hide();
    RunFrames(20);
  }
  // Looks the button up on each call. LoadBubbleBtn rebuilds the list, so a reference kept across
  // a rebuild could point at a button that is gone. An index past the end throws from at().
  static BubbleBtnUI& Button(IngameMenu& menu, int index) {
    return *menu.bubbleBtns.at(static_cast<std::size_t>(index))->GetComponent<BubbleBtnUI>();
  }
  // Screen pixels, y up, at the centre of a laid-out element.
  static glm::vec2 CentreOf(const engine::Component& part) {
    // The cast is unchecked, so the part must sit on a RectTransform. The result is a snapshot: a
    // moving element has to be measured again before it is pressed.
    const auto& rect = static_cast<const engine::RectTransform&>(part.transform());
    return glm::vec2(rect.TransformPoint(glm::vec3(rect.rect().center(), 0.0f)));
  }
  // Takes a point with y up and injects it with y down: a y of 1900 becomes 1920 - 1900 = 20. The
  // frame run here lets the event take effect before the caller checks anything, so a press and
  // release cost two frames.
  void Pointer(glm::vec2 yUp, engine::PointerAction action) {
    input->InjectPointer({yUp.x, kScreen.y - yUp.y}, action);
    RunFrames(1);
  }
  // Same flip as Pointer, but with a finger id, so that several presses can overlap. The Up must
  // carry the id of its Down.
  void Finger(std::int64_t id, glm::vec2 yUp, engine::PointerAction action) {
    input->InjectFinger(id, {yUp.x, kScreen.y - yUp.y}, action);
    RunFrames(1);
  }
  // What a press at the tutorial pointer's tip would reach: a bubble button's id, "OK", or "".
  std::string PointedAt(IngameMenu& menu) {
    // Asks for activity in the hierarchy, so a pointer under a hidden parent also counts as
    // hidden.
    if (!menu.tutRect->gameObject().activeInHierarchy()) return "hidden";
    const glm::vec2 tip(menu.tutRect->position());
    // The raycast may hit a label or picture inside a button, so the walk climbs through the
    // parents until it meets a button or an object named OK. A miss starts the walk at null and
    // falls through to the empty string.
    for (engine::Transform* part = events->Raycast(tip) ? &events->Raycast(tip)->transform() : nullptr; part;
         part = part->parent()) {
      // Reports the button's own ID, which is not its index in bubbleBtns: the tutorial cases
      // expect "button 1" for index 0.
      if (const BubbleBtnUI* button = part->gameObject().GetComponent<BubbleBtnUI>())
        return "button " + std::to_string(button->ID);
      if (part->gameObject().Name() == "OK") return "OK";
    }
    return "";
  }
  static dm::Fluxon_Spawner& Spawner() { return *dm::IngameManager::Instance().machine->waterSpawner; }
  static std::size_t InCup() { return dm::IngameManager::Instance().fluidHolder->waterBalls.size(); }

  dm::test::TempFolder folder;
  // Declared before physics, whose initializer dereferences it.
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  std::unique_ptr<engine::PhysicsWorld2D> physics = std::make_unique<engine::PhysicsWorld2D>(*world);
  // This and events are borrowed pointers to services the world owns; they are null until SetUp
  // fills them.
  engine::Input* input = nullptr;
  engine::ui::EventSystem* events = nullptr;
};

TEST_F(GameScreens, HoldingAColourButtonPoursUntilReleaseAndOkScoresTheDrink) {
  IngameMenu& menu = StartOn(1);
  ASSERT_EQ(menu.bubbleBtns.size(), 1u);
  const glm::vec2 colour = CentreOf(Button(menu, 0));
  Pointer(colour, engine::PointerAction::Down);
  EXPECT_TRUE(Spawner().IsSpawning());
  // Holds for 2.5 s, well beyond the press itself, to show that the pour lasts as long as the
  // finger is down.
  RunFrames(150);
  EXPECT_TRUE(Spawner().IsSpawning()) << "still held";
  Pointer(colour, engine::PointerAction::Up);
  EXPECT_FALSE(Spawner().IsSpawning());
  // Liquid already released needs time to fall, so the cup is counted a second after the pour has
  // stopped.
  RunFrames(60);
  EXPECT_GE(InCup(), 90u);
  // A negative value means not scored yet. The loop below stops at the first score of zero or
  // more, or after 600 frames, which is 10 s.
  float scored = -1.0f;
  dm::IngameManager::Instance().onDrinkScored = {menu, [&scored](float result) { scored = result; }};
  const engine::Transform* ok = menu.transform().Find("Play/OK");
  ASSERT_NE(ok, nullptr);
  Pointer(CentreOf(*ok), engine::PointerAction::Down);
  Pointer(CentreOf(*ok), engine::PointerAction::Up);
  for (int frame = 0; frame < 600 && scored < 0.0f; ++frame) RunFrames(1);
  EXPECT_GE(scored, dm::IngameManager::kWinResult);
}

TEST_F(GameScreens, TheTutorialPointsAtTheRealButtonsOfLevelsOneAndThree) {
  struct Case {
    int level;
    const char* first;  // what step 0 points at
    int pourButton;     // the button held until step 1
    int holdFrames;
    const char* second;  // what step 1 points at
  };
  // Level 1 is held for 120 frames, or 2 s, and then points at OK. Level 3 is held for 45 frames,
  // or 0.75 s, and then points at the second colour.
  const Case cases[] = {{1, "button 1", 0, 120, "OK"}, {3, "button 1", 0, 45, "button 2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    IngameMenu& menu = StartOn(c.level);
    EXPECT_EQ(PointedAt(menu), c.first);
    const glm::vec2 pour = CentreOf(Button(menu, c.pourButton));
    Pointer(pour, engine::PointerAction::Down);
    EXPECT_EQ(PointedAt(menu), "hidden") << "pressing the pointed button hides the pointer";
    RunFrames(c.holdFrames);
    Pointer(pour, engine::PointerAction::Up);
    // The step may change some time after the release, so up to 3 s are allowed before the state
    // is checked.
    for (int frame = 0; frame < 180 && menu.stateTut == 0; ++frame) RunFrames(1);
    EXPECT_EQ(menu.stateTut, 1);
    RunFrames(2);
    EXPECT_EQ(PointedAt(menu), c.second);
    // Each level gets a fresh world. TearDown leaves both pointers null and SetUp dereferences the
    // world, so the two are created in between, world first. The menu reference dies here too,
    // which is why it is declared inside the loop. After the last case a fully set up world
    // remains for the regular TearDown.
    TearDown();
    world = std::make_unique<engine::World>();
    physics = std::make_unique<engine::PhysicsWorld2D>(*world);
    SetUp();
  }
}

// The machine would go on pouring after the screen has gone unless the button ends its own hold.
TEST_F(GameScreens, AHoldEndsWhenItsButtonIsHiddenLockedOrRebuiltWhileHeld) {
  struct Case {
    const char* what;
    void (*act)(IngameMenu&);
  };
  // The lambdas capture nothing, which lets them convert to the plain function pointer in Case;
  // whatever they need must come in through the menu argument.
  const Case cases[] = {
      {"screen hidden", [](IngameMenu& menu) { menu.Hide(); }},
      {"button locked", [](IngameMenu& menu) { Button(menu, 0).pointer->interactable = false; }},
      {"buttons rebuilt", [](IngameMenu& menu) { menu.LoadBubbleBtn(); }},
  };
  IngameMenu& menu = StartOn(3);
  for (const Case& c : cases) {
    ShowAgain(menu);
    const glm::vec2 colour = CentreOf(Button(menu, 0));
    Pointer(colour, engine::PointerAction::Down);
    // Without a running pour the check after the act would pass for nothing, so the case stops
    // here if the press did not start one.
    ASSERT_TRUE(Spawner().IsSpawning()) << c.what;
    c.act(menu);
    // Gives the button one frame to notice the change, while the finger is still down.
    RunFrames(1);
    EXPECT_FALSE(Spawner().IsSpawning()) << c.what;
    // Also lifts the injected pointer, so the next case begins with a new press.
    Pointer(colour, engine::PointerAction::Up);
    EXPECT_FALSE(Spawner().IsSpawning()) << c.what << ": the late release changes nothing";
    // Undoes the lock for the following case. After a rebuild this reaches the new button, as
    // Button looks it up again.
    Button(menu, 0).pointer->interactable = true;
  }
}

TEST_F(GameScreens, OverlappingToppingPressesDropUntilTheLastFingerLifts) {
  IngameMenu& menu = StartOn(10);  // two colours and two toppings
  ASSERT_EQ(menu.bubbleBtns.size(), 4u);
  // The buttons list colours first, so the toppings are at indexes 2 and 3; the assertion below
  // guards that order.
  const glm::vec2 first = CentreOf(Button(menu, 2));
  const glm::vec2 second = CentreOf(Button(menu, 3));
  ASSERT_TRUE(Button(menu, 2).isTopping && Button(menu, 3).isTopping);
  dm::Machine& machine = *dm::IngameManager::Instance().machine;
  Finger(1, first, engine::PointerAction::Down);
  Finger(2, second, engine::PointerAction::Down);
  Finger(1, first, engine::PointerAction::Up);
  // The baseline is taken after the first lift, so only toppings dropped by the second finger
  // alone can raise the count during the next 40 frames.
  const std::size_t afterFirstLift = machine.listTopping.size();
  RunFrames(40);
  EXPECT_GT(machine.listTopping.size(), afterFirstLift) << "one finger is still down";
  Finger(2, second, engine::PointerAction::Up);
  const std::size_t afterLastLift = machine.listTopping.size();
  RunFrames(60);
  EXPECT_EQ(machine.listTopping.size(), afterLastLift) << "nothing drops once every finger is up";
}

TEST_F(GameScreens, TheFloatingStickerIsFreeForThreeStickersThenAsksForAnAd) {
  struct Case {
    int alreadyShown;
    bool badge;       // the ad badge on the sticker
    bool placedFree;  // a press puts the sticker on the cup at once
  };
  // The cases sit on both sides of the limit: with 2 shown the third sticker is still free, with 3
  // shown the badge appears and a press places nothing.
  const Case cases[] = {{0, false, true}, {2, false, true}, {3, true, false}};
  IngameMenu& menu = StartOn(4);
  for (const Case& c : cases) {
    SCOPED_TRACE("stickers shown before: " + std::to_string(c.alreadyShown));
    dm::UserConfig::Instance().SetAmountShowSticker(c.alreadyShown);
    ShowAgain(menu);
    EXPECT_FALSE(menu.stickerRect->gameObject().activeSelf()) << "it waits 5 s";
    // ShowAgain has already run 20 frames, so with these 300 the total is about 5.3 s, just past
    // the wait.
    RunFrames(5 * 60);
    ASSERT_TRUE(menu.stickerRect->gameObject().activeSelf());
    EXPECT_EQ(menu.stickerAdsObj->activeSelf(), c.badge);
    const glm::vec2 setOff = CentreOf(*menu.stickerRect);
    RunFrames(30);
    EXPECT_GT(glm::distance(CentreOf(*menu.stickerRect), setOff), 30.0f) << "it flies along its path";
    // The sticker has moved since setOff, so its position is read again right before the press. It
    // flies on for a frame between Down and Up, and the same point still has to hit it.
    const glm::vec2 at = CentreOf(*menu.stickerRect);
    Pointer(at, engine::PointerAction::Down);
    Pointer(at, engine::PointerAction::Up);
    // Counts through the stored amount: a free placement raises it by one, from 2 to 3 in the
    // second case, and a press that asks for an ad leaves it alone.
    const int placed = dm::UserConfig::Instance().AmountShowSticker() - c.alreadyShown;
    EXPECT_EQ(placed, c.placedFree ? 1 : 0);
    EXPECT_EQ(!menu.stickerRect->gameObject().activeSelf(), c.placedFree)
        << "a placed sticker leaves the screen";
    if (!c.placedFree) RunFrames(20);
  }
}

}  // namespace

namespace {

TEST(ScreenAutoPlayerMix, SharesOfTheButtonColoursThatMixToTheTargetPicture) {
  using dm::app::ScreenAutoPlayer;
  // The shares follow the order of the button colours and add up to 1. Half red, a quarter blue
  // and a quarter white give red 0.5 + 0.25 = 0.75, green 0.25 and blue 0.25 + 0.25 = 0.5, which
  // is the target.
  const std::vector<float> three =
      ScreenAutoPlayer::MixShares({{1, 0, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}}, {0.75f, 0.25f, 0.5f, 1});
  ASSERT_EQ(three.size(), 3u);
  EXPECT_NEAR(three[0], 0.5f, 1e-5f);
  EXPECT_NEAR(three[1], 0.25f, 1e-5f);
  EXPECT_NEAR(three[2], 0.25f, 1e-5f);
  // The target cannot be reached with this one colour, yet the share is still exactly 1, so the
  // comparison needs no tolerance.
  const std::vector<float> one = ScreenAutoPlayer::MixShares({{0.2f, 0.4f, 0.6f, 1}}, {0.9f, 0.9f, 0.9f, 1});
  EXPECT_EQ(one, std::vector<float>{1.0f}) << "a single colour takes the whole pour";
  EXPECT_TRUE(ScreenAutoPlayer::MixShares({}, glm::vec4(1.0f)).empty());
}

// With "tap to pour" a tap starts the pour and the next tap ends it; tapping another colour switches to
// it, and a hidden or locked button still ends its pour.
TEST_F(GameScreens, TapToPourPoursFromOneTapToTheNext) {
  // Set before the scene is built, so the buttons are created with the mode already on.
  dm::UserConfig::Instance().SetTapToPour(true);
  IngameMenu& menu = StartOn(3);  // two colours
  ShowAgain(menu);
  // Lasts two frames and ends with the finger up, so a pour seen afterwards cannot come from a
  // held press.
  const auto tap = [this](glm::vec2 at) {
    Pointer(at, engine::PointerAction::Down);
    Pointer(at, engine::PointerAction::Up);
  };
  const glm::vec2 first = CentreOf(Button(menu, 0));
  const glm::vec2 second = CentreOf(Button(menu, 1));
  tap(first);
  RunFrames(30);
  EXPECT_TRUE(Spawner().IsSpawning()) << "the finger is up, the pour goes on";
  EXPECT_EQ(Spawner().id(), Button(menu, 0).ID);
  // One tap both ends the first button's hold and starts the second pour; no stopping tap on the
  // first colour is needed.
  tap(second);
  EXPECT_TRUE(Spawner().IsSpawning());
  EXPECT_EQ(Spawner().id(), Button(menu, 1).ID) << "a tap on another colour switches to it";
  EXPECT_FALSE(Button(menu, 0).IsHeld());
  tap(second);
  EXPECT_FALSE(Spawner().IsSpawning()) << "the second tap stops it";

  const struct {
    const char* what;
    void (*act)(IngameMenu&);
  } endings[] = {
      {"screen hidden", [](IngameMenu& shown) { shown.Hide(); }},
      {"button locked", [](IngameMenu& shown) { Button(shown, 0).pointer->interactable = false; }},
      {"settings opened", [](IngameMenu&) { dm::UIManager::Instance().ShowSettingMenu(); }},
  };
  // No second tap is sent in these cases, so the pour can end only through the act itself.
  for (const auto& ending : endings) {
    SCOPED_TRACE(ending.what);
    ShowAgain(menu);
    tap(CentreOf(Button(menu, 0)));
    ASSERT_TRUE(Spawner().IsSpawning());
    ending.act(menu);
    RunFrames(1);
    EXPECT_FALSE(Spawner().IsSpawning());
    // Puts back whatever the ending changed: the lock is lifted and the settings popup, if there
    // is one, is closed. The next ShowAgain brings a hidden screen back.
    Button(menu, 0).pointer->interactable = true;
    if (dm::SettingMenu* settings = dm::UIManager::Instance().settingMenu.Get()) settings->Hide();
    RunFrames(20);
  }
}

// Reached with the pointer: the settings button, then the colour-symbols switch; every colour button and
// the order card then carry the same distinct symbols, and the switch takes them away again.
TEST_F(GameScreens, TheColourSymbolsSwitchMarksTheButtonsAndTheOrderAtOnce) {
  IngameMenu& menu = StartOn(10);  // two colours and two toppings
  const auto click = [this](const engine::Transform& part) {
    Pointer(CentreOf(part), engine::PointerAction::Down);
    Pointer(CentreOf(part), engine::PointerAction::Up);
  };
  // Writes "-" for a hidden symbol, so that positions in the result still match button indexes.
  const auto shownSymbols = [&menu] {
    std::vector<std::string> sprites;
    for (std::size_t i = 0; i < menu.bubbleBtns.size(); ++i) {
      const engine::ui::Image& symbol = *Button(menu, static_cast<int>(i)).symbolImg;
      sprites.push_back(symbol.gameObject().activeSelf() ? symbol.spritePath() : "-");
    }
    return sprites;
  };
  // Unlike shownSymbols, this leaves hidden symbols out, so two colours give two entries and the
  // aid switched off gives an empty list.
  const auto orderSymbols = [&menu] {
    std::vector<std::string> sprites;
    for (const auto& symbol : menu.targetSymbolImgs)
      if (symbol->gameObject().activeSelf()) sprites.push_back(symbol->spritePath());
    return sprites;
  };
  EXPECT_EQ(shownSymbols(), (std::vector<std::string>{"-", "-", "-", "-"})) << "off by default";
  const engine::Transform* settingsButton = menu.transform().Find("Settings");
  ASSERT_NE(settingsButton, nullptr);
  click(*settingsButton);
  // Lets the popup open before the switch is measured, since CentreOf reads where the element is
  // at that moment.
  RunFrames(40);
  dm::SettingMenu* settings = dm::UIManager::Instance().settingMenu.Get();
  ASSERT_TRUE(settings && settings->gameObject().activeSelf()) << "the settings button opens the popup";
  const engine::Transform* aidSwitch = settings->transform().Find("Frame/Board/ColorBlind/Switch");
  ASSERT_NE(aidSwitch, nullptr);
  click(*aidSwitch);
  EXPECT_TRUE(dm::UserConfig::Instance().ColorBlindAid());
  // Read straight after the click with no extra frames, so the buttons must be marked by the end
  // of the release frame.
  const std::vector<std::string> marked = shownSymbols();
  ASSERT_EQ(marked.size(), 4u);
  EXPECT_NE(marked[0], "-");
  EXPECT_NE(marked[1], "-");
  EXPECT_NE(marked[0], marked[1]) << "two colours, two symbols";
  EXPECT_EQ(marked[2], "-") << "toppings carry their own pictures";
  EXPECT_EQ(marked[3], "-");
  EXPECT_EQ(orderSymbols(), (std::vector<std::string>{marked[0], marked[1]})) << "the order shows the same";
  click(*aidSwitch);
  EXPECT_EQ(shownSymbols(), (std::vector<std::string>{"-", "-", "-", "-"}));
  EXPECT_TRUE(orderSymbols().empty());
}

}  // namespace
