/*
 * Checks that the screen manager builds a screen on first request, hangs it under the right
 * parent, reuses or rebuilds it later, and reports a failing save through the notice panel. SetUp
 * registers the templates, makes a normal and a higher canvas, and activates the manager once its
 * references are set. The tests then call the Show methods and read the manager's fields, which
 * stay empty until a screen has been built. The last test covers the manager's touch queries,
 * which depend on an Input service being in the world.
 */
#include "ui/screens/ui_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/progress/user_config.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "support/temp_folder.h"
#include "support/world_fixture.h"
#include "ui/screens/ads_loading_menu.h"
#include "ui/screens/daily_bonus_menu.h"
#include "ui/screens/end_screen_templates.h"
#include "ui/screens/hint_menu.h"
#include "ui/screens/ingame_menu.h"
#include "ui/screens/lose_menu.h"
#include "ui/screens/notice_panel.h"
#include "ui/screens/notice_panel_template.h"
#include "ui/screens/rate_panel.h"
#include "ui/screens/result_menu.h"
#include "ui/screens/screen_templates.h"
#include "ui/screens/setting_menu.h"
#include "ui/screens/win_menu.h"

namespace {

using dm::UIManager;

// The screen manager over two canvas parents, with the shipped screen templates and a bare in-level
// screen.
class UIManagerTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    world->SetPrefs(std::make_unique<engine::Prefs>(folder / "store.db"));
    dm::UserConfig::Instance().Init();
    // The templates are registered before a Show is called, since that is where the manager gets
    // the screens it builds.
    dm::RegisterScreenTemplates(world->resources());
    dm::RegisterEndScreenTemplates(world->resources());
    dm::RegisterNoticeMenuTemplate(world->resources());
    engine::GameObject& canvas = world->CreateUiObject("Canvas");
    canvas.AddComponent<engine::ui::Canvas>();
    parent1 = &world->CreateUiObject("Screens", &canvas.transform()).transform();
    engine::GameObject& top = world->CreateUiObject("PopupCanvas");
    // The higher sorting order draws this canvas over the first one, so screens under parentUI2
    // cover those under parentUI1.
    top.AddComponent<engine::ui::Canvas>().sortingOrder = 10;
    parent2 = &world->CreateUiObject("Popups", &top.transform()).transform();
    // The level screen is itself a child of parentUI1 and therefore counts in the child totals
    // checked later.
    engine::GameObject& level = world->CreateUiObject("IngameMenu", parent1);
    ingame = &level.AddComponent<dm::IngameMenu>();
    engine::GameObject& holder = world->CreateObject("UIManager");
    // The manager is added to an inactive object so that its start-up runs with the level screen
    // and both parents already assigned.
    holder.SetActive(false);
    manager = &holder.AddComponent<UIManager>();
    manager->ingameMenu = *ingame;
    manager->parentUI1 = *parent1;
    manager->parentUI2 = *parent2;
    holder.SetActive(true);
    RunFrames(1);
  }

  dm::test::TempFolder folder;
  engine::Transform* parent1 = nullptr;
  engine::Transform* parent2 = nullptr;
  dm::IngameMenu* ingame = nullptr;
  UIManager* manager = nullptr;
};

// One row per Show method: how to call it, where the manager keeps the screen, and what should
// happen around it. The field is read through a function so that screens of different types can be
// compared as UIMenu pointers.
struct ShowCase {
  const char* operation;
  std::function<void(UIManager&)> show;
  std::function<dm::UIMenu*(UIManager&)> field;
  bool overPopups;        // hung under parentUI2
  bool hidesLevelScreen;  // win and lose hide the in-level screen first
};

TEST_F(UIManagerTest, EveryShowBuildsItsScreenOnceUnderItsParentAndShowsItAgain) {
  const ShowCase cases[] = {
      {"ShowWinMenu", [](UIManager& m) { m.ShowWinMenu(); }, [](UIManager& m) { return m.winMenu.Get(); },
       false, true},
      {"ShowLoseMenu", [](UIManager& m) { m.ShowLoseMenu(); }, [](UIManager& m) { return m.loseMenu.Get(); },
       false, true},
      {"ShowResultMenu", [](UIManager& m) { m.ShowResultMenu(); },
       [](UIManager& m) { return m.resultMenu.Get(); }, false, false},
      {"ShowSettingMenu", [](UIManager& m) { m.ShowSettingMenu(); },
       [](UIManager& m) { return m.settingMenu.Get(); }, false, false},
      {"ShowHintMenu", [](UIManager& m) { m.ShowHintMenu(); }, [](UIManager& m) { return m.hintMenu.Get(); },
       false, false},
      {"ShowDailyBonusMenu", [](UIManager& m) { m.ShowDailyBonusMenu(); },
       [](UIManager& m) { return m.dailyBonusMenu.Get(); }, false, false},
      {"ShowRateMenu", [](UIManager& m) { m.ShowRateMenu(); }, [](UIManager& m) { return m.rateMenu.Get(); },
       true, false},
      {"ShowAdsLoadingMenu", [](UIManager& m) { m.ShowAdsLoadingMenu("Ads Loading..."); },
       [](UIManager& m) { return m.adsLoadingMenu.Get(); }, true, false},
  };
  dm::UserConfig::Instance().SetRate(true);  // the win screen would open the rating popup itself
  for (const ShowCase& c : cases) {
    // The win and lose rows hide the level screen, so it is switched on again to give each row the
    // same start.
    ingame->gameObject().SetActive(true);
    ASSERT_EQ(c.field(*manager), nullptr) << c.operation << ": nothing is built before the first request";
    c.show(*manager);
    dm::UIMenu* first = c.field(*manager);
    ASSERT_NE(first, nullptr) << c.operation;
    EXPECT_EQ(first->transform().parent(), c.overPopups ? parent2 : parent1) << c.operation;
    EXPECT_TRUE(first->gameObject().activeInHierarchy()) << c.operation;
    // Not every screen is a popup, so the cast picks out those with a body. No frame has run yet,
    // so the scale is still the tween's starting value.
    if (const auto* popup = dynamic_cast<dm::PopupMenu*>(first)) {
      ASSERT_TRUE(popup->body) << c.operation;
      EXPECT_EQ(popup->body->localScale().x, 0.0f) << c.operation << ": the popup opens from nothing";
    }
    EXPECT_EQ(ingame->gameObject().activeSelf(), !c.hidesLevelScreen) << c.operation;
    // Forty frames let the screen start, which fills `rect`, and let a popup finish opening before
    // Hide is called.
    RunFrames(40);
    ASSERT_TRUE(first->rect) << c.operation << ": started after its first Show";
    EXPECT_EQ(first->rect->anchorMin(), glm::vec2(0.0f)) << c.operation << ": it covers its parent";
    EXPECT_EQ(first->rect->anchorMax(), glm::vec2(1.0f)) << c.operation << ": it covers its parent";
    first->Hide();
    RunFrames(20);
    // The lose screen has no Hide of its own: it leaves through replay and skip.
    const bool leavesOnHide = c.field(*manager) != manager->loseMenu.Get();
    // For the lose screen leavesOnHide is false, so it is expected to be still active here; the
    // other screens must be inactive.
    EXPECT_EQ(first->gameObject().activeSelf(), !leavesOnHide)
        << c.operation << ": a cached screen is deactivated by its Hide";
    // The handle goes empty if the object is destroyed, so it proves that the first copy survived,
    // beyond the pointers being equal.
    const engine::Ref<engine::GameObject> kept(first->gameObject());
    // The first call reopens a hidden screen and the second arrives while it is already open;
    // neither may build another copy.
    c.show(*manager);
    c.show(*manager);
    EXPECT_EQ(c.field(*manager), first) << c.operation << ": the same screen is reused";
    EXPECT_TRUE(kept && kept->activeSelf()) << c.operation;
    EXPECT_EQ(first->transform().parent()->childCount(), c.overPopups ? 1 : 2)
        << c.operation << ": one copy, beside the in-level screen under parentUI1";
    // The screen is removed at once, so the next row finds its parent with nothing but the level
    // screen, or empty, and the child count holds.
    world->DestroyImmediate(first->gameObject());
  }
}

TEST_F(UIManagerTest, PopupsMoveInAndOutWithTheSharedMotion) {
  manager->ShowSettingMenu();
  auto& popup = static_cast<dm::PopupMenu&>(*manager->settingMenu);
  // Sixteen frames include the one the tweens start on. The backdrop has then finished, while the
  // body still has half of its 0.5 s to go.
  RunFrames(16);  // 0.25 s after the tweens begin
  EXPECT_NEAR(popup.backdrop->color().a, 0.85f, 1e-3f);
  EXPECT_GT(popup.body->localScale().x, 1.0f) << "out-back overshoots on the way in";
  // Thirty-one frames in all cover the 30 of the opening and the starting frame, so the overshoot
  // has settled back to 1.
  RunFrames(15);
  EXPECT_NEAR(popup.body->localScale().x, 1.0f, 1e-4f);
  popup.Hide();
  RunFrames(8);
  EXPECT_NEAR(popup.backdrop->color().a, 0.0f, 1e-3f) << "the backdrop is gone after 0.1 s";
  EXPECT_TRUE(popup.gameObject().activeSelf()) << "the body is still shrinking";
  // Seventeen frames after Hide are past the 15 of the 0.25 s shrink, and only then is the popup
  // deactivated.
  RunFrames(9);
  EXPECT_FALSE(popup.gameObject().activeSelf());
}

TEST_F(UIManagerTest, AScreenThatIsNotCachedIsBuiltAgainAfterItsHide) {
  manager->ShowHintMenu();
  // This is a copy of the manager's handle, so it still refers to the old screen after the
  // manager's field has moved on to a new one.
  const engine::Ref<dm::HintMenu> first = manager->hintMenu;
  first->canCache = false;
  first->Hide();
  // The frame gives the destruction time to take effect before the handle is tested.
  RunFrames(1);
  EXPECT_FALSE(first) << "Hide destroyed it";
  manager->ShowHintMenu();
  ASSERT_TRUE(manager->hintMenu);
  EXPECT_NE(manager->hintMenu.Get(), first.Get());
  // The flag was cleared on the old copy alone, so finding it set shows that this screen came from
  // the template and not from the old object.
  EXPECT_TRUE(manager->hintMenu->canCache) << "a fresh copy of the template";
}

TEST_F(UIManagerTest, ShowsWithParametersSetThemBeforeEveryShow) {
  manager->ShowAdsLoadingMenu("Ads Loading...");
  // The second call comes while the screen is already open, so the new text has to reach a screen
  // that is not being built again.
  manager->ShowAdsLoadingMenu("Still loading");
  RunFrames(1);
  EXPECT_EQ(manager->adsLoadingMenu->descriptionTxt->text(), "Still loading");
}

// A save that stops being written is a fact the player must see, once, and never over another notice.
TEST_F(UIManagerTest, ASaveThatCannotBeWrittenIsToldOnceThroughTheNoticePanel) {
  RunFrames(5);
  EXPECT_FALSE(manager->noticeMenu) << "a good save says nothing";

  // This notice is opened before the store breaks, so the save warning has to queue behind it
  // instead of replacing its text.
  manager->ShowNoticeMenu("Level 3 cannot be loaded", false);
  const auto unopenable = folder / "blocked.db";
  // A directory with something inside now stands where the database file should be, so the path
  // can be neither opened as a file nor cleared by a plain delete.
  std::filesystem::create_directories(unopenable / "not-a-file");
  world->SetPrefs(std::make_unique<engine::Prefs>(unopenable));
  RunFrames(5);
  EXPECT_EQ(manager->noticeMenu->content, "Level 3 cannot be loaded") << "waits for the open notice";

  manager->noticeMenu->Hide();
  // Sixty frames cover the first notice's closing and the warning opening in the same panel.
  RunFrames(60);
  ASSERT_TRUE(manager->noticeMenu->gameObject().activeSelf());
  // rfind with position 0 matches only at the start of the string, so this checks the opening
  // words and leaves the rest of the message free.
  EXPECT_EQ(manager->noticeMenu->content.rfind("Your progress cannot be saved", 0), 0u)
      << manager->noticeMenu->content;
  manager->noticeMenu->Hide();
  // The store is still broken here, so a warning raised on every check would have reopened the
  // panel within these 60 frames.
  RunFrames(60);
  EXPECT_FALSE(manager->noticeMenu->gameObject().activeSelf()) << "told once, not every frame";
}

TEST_F(UIManagerTest, TouchQueriesReadTouchZeroAndAreNeutralWithoutIt) {
  EXPECT_FALSE(manager->OnPointerDown());
  EXPECT_FALSE(manager->OnPointerUp());
  EXPECT_FALSE(manager->IsPoiterUI());
  // At this point the world has no Input service, so the queries must return their neutral values
  // without one.
  EXPECT_EQ(manager->PositionTouch(), glm::vec3(0.0f)) << "no input at all";
  engine::Input& input = world->AddService(std::make_unique<engine::Input>());
  input.SetScreenSize({1080, 1920});
  EXPECT_EQ(manager->PositionTouch(), glm::vec3(0.0f)) << "no finger down";
  // Pointer positions count down from the top, while PositionTouch counts up from the bottom: on a
  // screen 1920 high, 1820 becomes 1920 - 1820 = 100.
  input.InjectPointer({100, 1820}, engine::PointerAction::Down);
  // An injected event becomes visible to the queries once a frame has run, so each one is followed
  // by a frame.
  RunFrames(1);
  EXPECT_TRUE(manager->OnPointerDown());
  EXPECT_EQ(manager->PositionTouch(), glm::vec3(100, 100, 0));
  input.InjectPointer({100, 1820}, engine::PointerAction::Up);
  RunFrames(1);
  EXPECT_TRUE(manager->OnPointerUp());
}

}  // namespace
