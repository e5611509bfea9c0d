/*
 * The strip of level icons and the two customer pictures beside it are checked against a catalogue
 * of seven levels. A run is a stretch of levels with the same theme, here 1 to 3, 4 to 6 and 7.
 * Each step sets the current level, calls LoadLevelInfo and reads icons, sizes and pictures back
 * from the menu. The steps share one menu, because what is shown next depends on the range already
 * on the board.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/game/game_manager.h"
#include "core/progress/user_config.h"
#include "engine/prefs/prefs.h"
#include "engine/resources/resources.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/image.h"
#include "support/temp_folder.h"
#include "support/world_fixture.h"
#include "ui/screens/ingame_menu.h"
#include "ui/screens/level_info_ui.h"
#include "ui/screens/screen_templates.h"

namespace {

using dm::eTypeLevel;

// The progress board of an in-level screen over a small catalogue of themes 1, 1, 1, 2, 2, 2, 3.
class LevelBoard : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    world->SetPrefs(std::make_unique<engine::Prefs>(folder / "store.db"));
    dm::UserConfig::Instance().Init();
    dm::RegisterScreenTemplates(world->resources());
    dm::GameManager& games = dm::GameManager::GetOrCreate();
    // The position in this list gives the level number, starting at 1, so level 4 is the first of
    // theme 2 and level 7 the only one of theme 3.
    for (const int theme : {1, 1, 1, 2, 2, 2, 3})
      games.dataLevel.dataLevels.push_back({static_cast<eTypeLevel>(theme), 10});
    engine::GameObject& screen = world->CreateUiObject("IngameMenu");
    menu = &screen.AddComponent<dm::IngameMenu>();
    menu->levelInfoUITemplate = world->resources().Load(dm::kLevelInfoTemplatePath);
    menu->progressRect = Rect("Levels", screen);
    menu->boardLevelRect = Rect("Board", screen);
    // The height of 44 and, further down, the y of 7 are arbitrary marks: loading the board may
    // change only the width and the x, and the steps check that both survive.
    menu->boardLevelRect->SetSizeDelta({0.0f, 44.0f});
    menu->currentCharacterRect = Rect("Current", screen);
    menu->currentCharacterRect->SetAnchoredPosition({0.0f, 7.0f});
    menu->currentCharacterImg = menu->currentCharacterRect->gameObject().AddComponent<engine::ui::Image>();
    menu->nextCharacterRect = Rect("Next", screen);
    menu->nextCharacterImg = menu->nextCharacterRect->gameObject().AddComponent<engine::ui::Image>();
  }
  // The cast is not checked at run time; it holds because the object is created as a UI object,
  // whose transform is a RectTransform.
  engine::RectTransform& Rect(const char* name, engine::GameObject& parent) {
    return static_cast<engine::RectTransform&>(world->CreateUiObject(name, &parent.transform()).transform());
  }
  struct Icon {
    int level;
    const char* sprite;
    bool operator==(const Icon&) const = default;
  };
  // Sprite paths are turned into short words to keep the expected tables readable. A path that is
  // neither the current nor the passed one reads as "to come".
  std::vector<Icon> Icons() const {
    std::vector<Icon> shown;
    for (const auto& icon : menu->levelInfoUIs) {
      const std::string& sprite = icon->icon->spritePath();
      shown.push_back({icon->level, sprite == "UI/LevelCurrent"  ? "current"
                                    : sprite == "UI/LevelPassed" ? "passed"
                                                                 : "to come"});
    }
    return shown;
  }

  dm::test::TempFolder folder;
  dm::IngameMenu* menu = nullptr;
};

TEST_F(LevelBoard, ShowsTheRunAndTheNextThemesFirstLevelAndKeepsIconsInsideTheShownRange) {
  struct Step {
    int level;
    std::vector<Icon> icons;
    float width;
    float currentX;
    const char* currentPicture;
    const char* nextPicture;  // empty: hidden
  };
  // The order of the steps is part of the test. Level 4 lies inside the range 1 to 4 left by the
  // earlier steps, so only the icon states change; level 5 lies outside it, and the range becomes
  // 4 to 7. Pictures are numbered one below the theme: at level 5 the current theme 2 gives 1 and
  // the next theme 3 gives 2. Level 1 is the exception and shows -1.
  const Step steps[] = {
      {1,
       {{1, "current"}, {2, "to come"}, {3, "to come"}, {4, "to come"}},
       227,
       -104.75f,
       "Icons/Character/-1",
       "Icons/Character/1"},
      {2,
       {{1, "passed"}, {2, "current"}, {3, "to come"}, {4, "to come"}},
       227,
       -104.75f,
       "Icons/Character/0",
       "Icons/Character/1"},
      // The first level of the next run keeps the old icons; the pictures already follow the new run.
      {4,
       {{1, "passed"}, {2, "passed"}, {3, "passed"}, {4, "current"}},
       227,
       -104.75f,
       "Icons/Character/1",
       "Icons/Character/2"},
      {5,
       {{4, "passed"}, {5, "current"}, {6, "to come"}, {7, "to come"}},
       227,
       -104.75f,
       "Icons/Character/1",
       "Icons/Character/2"},
  };
  for (const Step& step : steps) {
    dm::UserConfig::Instance().SetCurLevel(step.level);
    menu->LoadLevelInfo(true);
    const std::string where = "level " + std::to_string(step.level);
    EXPECT_EQ(Icons(), step.icons) << where;
    // The width of 227 is GetSizeBoard for the three levels of the run, 2 * 4.5 + 3 * 26 + 140.
    // The picture places count all four icons: -(3 * 4.5 + 4 * 26) / 2 - 46 = -104.75.
    EXPECT_FLOAT_EQ(menu->boardLevelRect->sizeDelta().x, step.width) << where;
    EXPECT_FLOAT_EQ(menu->boardLevelRect->sizeDelta().y, 44.0f) << where << ": height kept";
    EXPECT_FLOAT_EQ(menu->currentCharacterRect->anchoredPosition().x, step.currentX) << where;
    EXPECT_FLOAT_EQ(menu->currentCharacterRect->anchoredPosition().y, 7.0f) << where << ": y kept";
    EXPECT_FLOAT_EQ(menu->nextCharacterRect->anchoredPosition().x, -step.currentX) << where;
    EXPECT_EQ(menu->currentCharacterImg->spritePath(), step.currentPicture) << where;
    EXPECT_EQ(menu->nextCharacterImg->spritePath(), step.nextPicture) << where;
    // The children are counted after a frame, when replaced icons have left the board. Going from
    // level 4 to 5 would otherwise be able to leave old icons active beside the new four.
    RunFrames(1);
    int shown = 0;
    for (int i = 0; i < menu->progressRect->childCount(); ++i)
      shown += menu->progressRect->GetChild(i).gameObject().activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, static_cast<int>(step.icons.size())) << where << ": replaced icons leave the board";
  }
}

TEST_F(LevelBoard, TheLastRunOfTheCatalogueShowsNoNextCustomer) {
  // Level 7 is a run of its own and the last level, so there is no following theme whose first
  // level or customer could be shown.
  dm::UserConfig::Instance().SetCurLevel(7);
  menu->LoadLevelInfo(true);
  EXPECT_TRUE(menu->levelInfoUIs.empty()) << "the run reaches the end: no later level to show";
  EXPECT_FALSE(menu->nextCharacterImg->gameObject().activeSelf());
  EXPECT_EQ(menu->currentCharacterImg->spritePath(), "Icons/Character/2");
}

TEST(LevelBoardFormulas, BoardWidthAndPicturePlacesFollowTheIconCount) {
  // For n icons there are n - 1 gaps of 4.5 and n widths of 26. The board adds 140 to that; a
  // picture stands half of it plus 46 from the centre, with the current customer on the negative
  // side and the next one mirrored.
  EXPECT_FLOAT_EQ(dm::IngameMenu::GetSizeBoard(3), 2 * 4.5f + 3 * 26 + 140);
  EXPECT_FLOAT_EQ(dm::IngameMenu::GetAnchorXOfCharacter(true, 4), -(3 * 4.5f + 4 * 26) * 0.5f - 46);
  EXPECT_FLOAT_EQ(dm::IngameMenu::GetAnchorXOfCharacter(false, 4), (3 * 4.5f + 4 * 26) * 0.5f + 46);
}

}  // namespace
