/*
 * A small recipe is put into the current level, and the hint popup is expected to draw it as bars.
 * Show reads that recipe and fills hintChild with one bar per colour in use; Hide empties the list
 * and then lets the popup close over some frames.
 */
#include "ui/screens/hint_menu.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/game/game_manager.h"
#include "core/game/level_controller.h"
#include "core/progress/user_config.h"
#include "engine/prefs/prefs.h"
#include "engine/resources/resources.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "support/temp_folder.h"
#include "support/world_fixture.h"
#include "ui/screens/end_screen_templates.h"
#include "ui/screens/screen_paths.h"

namespace {

TEST(HintChildUI, ASharePrintsInItsShortestForm) {
  // These shares are exact in binary, so the texts depend on the formatting and not on rounding.
  EXPECT_EQ(dm::HintChildUI::PercentText(0.25f), "25%");
  EXPECT_EQ(dm::HintChildUI::PercentText(0.125f), "12.5%");
  EXPECT_EQ(dm::HintChildUI::PercentText(1.0f), "100%");
  EXPECT_EQ(dm::HintChildUI::PercentText(0.5f), "50%");
}

class HintMenuTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    world->SetPrefs(std::make_unique<engine::Prefs>(folder / "store.db"));
    dm::UserConfig::Instance().Init();
    dm::RegisterEndScreenTemplates(world->resources());
    auto& games = world->CreateObject("GameManager").AddComponent<dm::GameManager>();
    auto& level = world->CreateObject("Level").AddComponent<dm::LevelController>();
    // The recipe holds two colours in use, one colour at ratio 0 and one topping, so that both
    // kinds of omission are covered.
    level.infoLevel.infoColors = {{1, {1, 0, 0, 1}, 0.5f}, {2, {0, 0, 1, 1}, 0.25f}, {3, {0, 1, 0, 1}, 0.0f}};
    level.infoLevel.infoToppings = {{2, dm::eTypeTopping::Top, 1.0f}};
    games.currentLevel = level;
    engine::GameObject& copy =
        world->resources().Instantiate(*world->resources().Load(dm::screen_paths::pathHintMenu));
    hint = copy.GetComponent<dm::HintMenu>();
    RunFrames(1);
  }

  dm::test::TempFolder folder;
  dm::HintMenu* hint = nullptr;
};

TEST_F(HintMenuTest, OneBarPerColourOfTheRecipeNoneForToppingsAndAllBackOnHide) {
  // The second round shows that Hide gave the bars back; if they stayed in the list, it would find
  // four.
  for (int showing = 0; showing < 2; ++showing) {
    hint->Show();
    ASSERT_EQ(hint->hintChild.size(), 2u) << "the colour at ratio 0 and the topping are left out";
    const auto& first = *hint->hintChild[0]->GetComponent<dm::HintChildUI>();
    const auto& second = *hint->hintChild[1]->GetComponent<dm::HintChildUI>();
    // The heights are the share of a full bar of 238: 0.5 * 238 = 119 and 0.25 * 238 = 59.5.
    EXPECT_FLOAT_EQ(first.rect->sizeDelta().y, 119.0f);
    EXPECT_FLOAT_EQ(second.rect->sizeDelta().y, 59.5f);
    EXPECT_EQ(first.percentTxt->text(), "50%");
    EXPECT_EQ(second.percentTxt->text(), "25%");
    EXPECT_EQ(second.waterImg->color(), glm::vec4(0, 0, 1, 1));
    RunFrames(40);
    hint->Hide();
    EXPECT_TRUE(hint->hintChild.empty());
    RunFrames(20);
    EXPECT_FALSE(hint->gameObject().activeSelf()) << "closed at the end of its motion";
  }
}

}  // namespace
