/*
 * An in-level screen is assembled by hand and fed one recipe after another, to see that its
 * buttons, target picture and grid follow. ShowLevel puts the recipe into a new level object,
 * makes it the game manager's current level and calls Show, which reads it from there. Buttons
 * come from a pool, so several checks look for traces of the previous level or of a button's
 * earlier use.
 */
#include "ui/screens/ingame_menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/game/game_manager.h"
#include "core/game/level_controller.h"
#include "core/progress/user_config.h"
#include "engine/prefs/prefs.h"
#include "engine/resources/resources.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "support/temp_folder.h"
#include "support/world_fixture.h"
#include "ui/screens/bubble_btn_ui.h"
#include "ui/screens/screen_templates.h"

namespace {

using dm::eTypeTopping;
using dm::InfoColor;
using dm::InfoLevel;
using dm::InfoTopping;

// An in-level screen with its buttons and target, over a level object that carries `recipe`.
class IngameMenuTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    world->SetPrefs(std::make_unique<engine::Prefs>(folder / "store.db"));
    dm::UserConfig::Instance().Init();
    dm::UserConfig::Instance().SetCurLevel(10);
    dm::RegisterScreenTemplates(world->resources());
    games = &dm::GameManager::GetOrCreate();
    engine::GameObject& screen = world->CreateUiObject("IngameMenu");
    // The screen is switched off before the component is added, so that the menu does not come to
    // life while its fields are still null. Show opens it once everything is wired.
    screen.SetActive(false);
    menu = &screen.AddComponent<dm::IngameMenu>();
    engine::GameObject& buttons = world->CreateUiObject("Buttons", &screen.transform());
    menu->bubbleParent = static_cast<engine::RectTransform&>(buttons.transform());
    menu->gridLayoutGroupBtn = buttons.AddComponent<engine::ui::GridLayoutGroup>();
    menu->bubbleBtnUITemplate = world->resources().Load(dm::kBubbleBtnTemplatePath);
    menu->waterImg = world->CreateUiObject("Water", &screen.transform()).AddComponent<engine::ui::Image>();
    menu->toppingTop = world->CreateUiObject("Top", &screen.transform()).AddComponent<engine::ui::Image>();
    menu->toppingBottom =
        world->CreateUiObject("Bottom", &screen.transform()).AddComponent<engine::ui::Image>();
  }
  // The manager must point to the new level before Show runs, because Show builds the screen from
  // the current level. The frame afterwards lets changes that wait for the next update take
  // effect.
  void ShowLevel(const InfoLevel& recipe) {
    // The reference is empty on the first call, so there is nothing to destroy then.
    if (engine::GameObject* old = level.Get()) world->DestroyImmediate(*old);
    engine::GameObject& object = world->CreateObject("Level");
    auto& controller = object.AddComponent<dm::LevelController>();
    controller.infoLevel = recipe;
    games->currentLevel = controller;
    level = object;
    menu->Show();
    RunFrames(1);
  }
  // Valid only after ShowLevel has filled the list; `at` throws on an index beyond the recipe's
  // buttons.
  dm::BubbleBtnUI& Button(std::size_t index) const {
    return *menu->bubbleBtns.at(index)->GetComponent<dm::BubbleBtnUI>();
  }

  dm::test::TempFolder folder;
  dm::GameManager* games = nullptr;
  dm::IngameMenu* menu = nullptr;
  engine::Ref<engine::GameObject> level;
};

constexpr glm::vec4 kRed{1, 0, 0, 1};
constexpr glm::vec4 kBlue{0, 0, 1, 1};
constexpr glm::vec4 kWhite{1, 1, 1, 1};

TEST_F(IngameMenuTest, ButtonsTargetAndGridAxisFollowTheRecipe) {
  struct Case {
    const char* label;
    InfoLevel recipe;
    std::size_t buttons;
    engine::ui::GridAxis axis;
    glm::vec4 target;
    const char* top;  // target icon, "" when hidden
    const char* bottom;
  };
  // The target is the sum of the colours weighted by their ratios. In the first case red gives 0.5
  // + 0.25 = 0.75, green 0.25 and blue 0.25 + 0.25 = 0.5, as white adds a quarter to each. Colours
  // and toppings both count as buttons: 3 + 1 = 4 makes the grid start vertically, while the cases
  // with three start horizontally.
  const Case cases[] = {
      {"3 colours and 1 topping",
       {{{1, kRed, 0.5f}, {2, kBlue, 0.25f}, {3, kWhite, 0.25f}}, {{2, eTypeTopping::Bottom, 1.0f}}},
       4,
       engine::ui::GridAxis::Vertical,
       {0.75f, 0.25f, 0.5f, 1},
       "",
       "Icons/ToppingTarget/Bottom/2"},
      {"2 colours and 1 topping of ratio 0: a button, no target icon",
       {{{1, kRed, 0.5f}, {2, kBlue, 0.5f}}, {{1, eTypeTopping::Top, 0.0f}}},
       3,
       engine::ui::GridAxis::Horizontal,
       {0.5f, 0, 0.5f, 1},
       "",
       ""},
      {"two floating toppings: the later one's icon",
       {{{1, kRed, 1.0f}}, {{1, eTypeTopping::Top, 1.0f}, {3, eTypeTopping::Top, 1.0f}}},
       3,
       engine::ui::GridAxis::Horizontal,
       kRed,
       "Icons/ToppingTarget/Top/3",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ShowLevel(c.recipe);
    ASSERT_EQ(menu->bubbleBtns.size(), c.buttons);
    EXPECT_EQ(menu->gridLayoutGroupBtn->startAxis, c.axis);
    const glm::vec4 shown = menu->waterImg->color();
    // The mixed colour is a sum of float products, so the channels are compared with a tolerance
    // and not for equality.
    for (int channel = 0; channel < 4; ++channel) EXPECT_NEAR(shown[channel], c.target[channel], 1e-5f);
    // A hidden icon may still hold the sprite of an earlier level. It is therefore read as an
    // empty text, and the path counts only while the object is active.
    EXPECT_EQ(menu->toppingTop->gameObject().activeSelf() ? menu->toppingTop->spritePath() : "", c.top);
    EXPECT_EQ(menu->toppingBottom->gameObject().activeSelf() ? menu->toppingBottom->spritePath() : "",
              c.bottom);
    // The list alone would not reveal leftovers. Going from four buttons to three, a button that
    // was dropped from the list but left active would still be seen on the screen, so the active
    // children are counted too.
    int activeButtons = 0;
    for (int i = 0; i < menu->bubbleParent->childCount(); ++i)
      activeButtons += menu->bubbleParent->GetChild(i).gameObject().activeSelf() ? 1 : 0;
    EXPECT_EQ(activeButtons, static_cast<int>(c.buttons)) << "the last level's buttons went back to the pool";
  }
}

TEST_F(IngameMenuTest, ColourAndToppingButtonsShowTheirKind) {
  // Colour buttons come first and topping buttons follow, which is why index 0 is the colour with
  // ID 4 and index 1 the topping with ID 2.
  ShowLevel({{{4, kBlue, 1.0f}}, {{2, eTypeTopping::Bottom, 1.0f}}});
  const dm::BubbleBtnUI& colour = Button(0);
  EXPECT_FALSE(colour.isTopping);
  EXPECT_EQ(colour.ID, 4);
  EXPECT_EQ(colour.boardImg->spritePath(), "UI/BubbleBoardWater");
  EXPECT_EQ(colour.waterImg->color(), kBlue);
  EXPECT_TRUE(colour.bubbleObj->activeSelf());
  // The icon sits 16 units lower on a colour button and in the centre on a topping button. Both
  // kinds share one template, so each setup has to write the position, or a reused button would
  // keep the other kind's.
  EXPECT_EQ(colour.iconRect->anchoredPosition(), glm::vec2(0, -16));
  const dm::BubbleBtnUI& topping = Button(1);
  EXPECT_TRUE(topping.isTopping);
  EXPECT_EQ(topping.ID, 2);
  EXPECT_EQ(topping.eTypeTopping, eTypeTopping::Bottom);
  EXPECT_EQ(topping.boardImg->spritePath(), "UI/BubbleBoardTopping");
  EXPECT_EQ(topping.iconImg->spritePath(), "Icons/ToppingBtn/Bottom/2");
  EXPECT_EQ(topping.iconImg->color(), glm::vec4(1.0f)) << "a pooled colour button's tint is cleared";
  EXPECT_FALSE(topping.bubbleObj->activeSelf());
  EXPECT_EQ(topping.iconRect->anchoredPosition(), glm::vec2(0.0f));
}

TEST_F(IngameMenuTest, ShowCountsTheLevelStartAndAcceptsControls) {
  // The count is read before the level is shown, so the check does not depend on where it starts.
  const int before = dm::UserConfig::Instance().amountPlay;
  ShowLevel({{{1, kRed, 1.0f}}, {}});
  EXPECT_EQ(dm::UserConfig::Instance().amountPlay, before + 1);
  EXPECT_TRUE(menu->canControlUI);
}

}  // namespace
