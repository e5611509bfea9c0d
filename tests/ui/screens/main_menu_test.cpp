/*
 * Places the main menu in a real scene next to the screen manager and checks what it displays.
 * SetUp binds the progress object to a fresh store, builds the canvas and the level screen, then
 * places and shows the menu. The tests change UserConfig and either emit SpendCoin or call Show
 * again, then read the shop badge, the level label and the active flags. The Play test also
 * reaches the notice panel through the screen manager, so the manager has to be active before a
 * button is pressed.
 */
#include "ui/screens/main_menu.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/game/game_manager.h"
#include "core/progress/user_config.h"
#include "core/services/event_variables.h"
#include "engine/events/event_bus.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "support/temp_folder.h"
#include "support/world_fixture.h"
#include "ui/screens/ingame_menu.h"
#include "ui/screens/meta_templates.h"
#include "ui/screens/notice_panel.h"
#include "ui/screens/notice_panel_template.h"
#include "ui/screens/screen_templates.h"
#include "ui/screens/ui_manager.h"

namespace {

using dm::MainMenu;
using dm::UserConfig;

// The main menu placed in a scene with the screen manager, a skin catalogue and the in-level screen.
class MainMenuTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    // The store goes in before Init, so the progress object starts from this test's own empty
    // file.
    world->SetPrefs(std::make_unique<engine::Prefs>(folder / "progress.db"));
    UserConfig::Instance().Init();
    dm::GameManager& games = dm::GameManager::GetOrCreate();
    games.dataSkin.infoItems = {{0}, {100}, {300}};  // skin 0 is owned from the first start
    dm::RegisterScreenTemplates(world->resources());
    dm::RegisterNoticeMenuTemplate(world->resources());
    engine::GameObject& canvas = world->CreateUiObject("Canvas");
    canvas.AddComponent<engine::ui::Canvas>();
    auto& screens = static_cast<engine::RectTransform&>(
        world->CreateUiObject("Screens", &canvas.transform()).transform());
    engine::GameObject& level = world->CreateUiObject("IngameMenu", &screens);
    engine::GameObject& holder = world->CreateObject("UIManager");
    // The holder stays inactive while the manager's fields are filled, so activation finds the
    // level screen and both parents already set.
    holder.SetActive(false);
    auto& manager = holder.AddComponent<dm::UIManager>();
    manager.ingameMenu = level.AddComponent<dm::IngameMenu>();
    manager.parentUI1 = screens;
    manager.parentUI2 = screens;
    holder.SetActive(true);
    menu = dm::PlaceMainMenu(world->resources(), screens,
                             static_cast<engine::RectTransform&>(level.transform()));
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->gameObject().activeSelf()) << "placed closed";
    menu->Show();
    RunFrames(1);
  }

  dm::test::TempFolder folder;
  MainMenu* menu = nullptr;
};

TEST_F(MainMenuTest, TheShopBadgeShowsWhileSomeSkinIsAffordableAndFollowsSpending) {
  EXPECT_FALSE(menu->noticeSkin->activeSelf()) << "0 coins buy nothing not owned";
  UserConfig::Instance().SetCoin(120);
  world->events().Emit(dm::EventVariables::SpendCoin);
  EXPECT_TRUE(menu->noticeSkin->activeSelf()) << "skin 1 costs 100";
  // With skins 0 and 1 owned, only skin 2 at 300 is left to buy, and 120 coins do not reach it.
  UserConfig::Instance().UnlockSkin(1);
  world->events().Emit(dm::EventVariables::SpendCoin);
  EXPECT_FALSE(menu->noticeSkin->activeSelf()) << "skin 2 costs 300";
  EXPECT_EQ(menu->levelTxt->text(), "Level 1");
}

TEST_F(MainMenuTest, PlayPastTheLastLevelShowsTheNoticeAndStays) {
  UserConfig::Instance().SetCurLevel(36);
  // SetUp already showed the menu at level 1; showing it again makes the label pick up level 36.
  menu->Show();
  EXPECT_EQ(menu->levelTxt->text(), "Level 36");
  menu->PressedPlayBtn();
  const dm::NoticePanel* notice = dm::UIManager::Instance().noticeMenu.Get();
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->gameObject().activeSelf());
  EXPECT_EQ(notice->content, "We are updating more levels. Please wait");
  EXPECT_TRUE(menu->gameObject().activeSelf()) << "the menu stays, and nothing is loaded";
  // The gift button does close the menu, which shows that staying open after Play was particular
  // to the refused level.
  menu->PressedGiftBtn();
  EXPECT_FALSE(menu->gameObject().activeSelf());
}

}  // namespace
