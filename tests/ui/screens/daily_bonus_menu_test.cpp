/*
 * The daily bonus is played through here as a player would meet it, from the offer through the
 * claim to the coins and the closing popup. The fixture joins a real store, the progress
 * singleton, a wallet and the popup, and replaces the clock with a variable. OfferAndClaim moves
 * that variable, asks progress whether a bonus is due and only then opens the popup and claims.
 * The results are read back from the store and from the tiles.
 */
#include "ui/screens/daily_bonus_menu.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>

#include "core/progress/gameplay_variables.h"
#include "core/progress/user_config.h"
#include "engine/prefs/prefs.h"
#include "engine/resources/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "support/temp_folder.h"
#include "support/world_fixture.h"
#include "ui/screens/economy_menu.h"
#include "ui/screens/economy_menu_layout.h"
#include "ui/screens/screen_paths.h"
#include "ui/screens/screen_templates.h"

namespace {

using dm::DailyBonusMenu;
using dm::UserConfig;
using Keys = dm::GameplayVariables;
using Clock = std::chrono::system_clock;

// A local wall-clock moment, in the process's time zone.
Clock::time_point LocalTime(int year, int month, int day, int hour) {
  // The tm structure counts years from 1900 and months from 0. A tm_isdst of -1 leaves it to
  // mktime to find out whether daylight saving applies; a fixed 0 could move the moment by an hour
  // in summer.
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_isdst = -1;
  return Clock::from_time_t(std::mktime(&local));
}

// The daily bonus popup over a wallet, on a clock the test moves.
class DailyBonusMenuTest : public testing_support::WorldTest {
 protected:
  // The order matters: the store must be in place before Init works with it, and the templates
  // must be registered before the popup is loaded by path. The single frame at the end lets the
  // new components start before a test uses them.
  void SetUp() override {
    world->SetPrefs(std::make_unique<engine::Prefs>(folder / "progress.db"));
    Progress().Init();
    // The function captures the fixture and reads `now` when it is called, so assigning `now`
    // later is enough to change the date.
    Progress().SetClock([this] { return now; });
    dm::RegisterScreenTemplates(world->resources());
    dm::RegisterCoinTemplate(world->resources());
    dm::AddEconomyMenu(*world);
    engine::GameObject& canvas = world->CreateUiObject("Canvas");
    canvas.AddComponent<engine::ui::Canvas>();
    engine::GameObject& copy = world->resources().Instantiate(
        *world->resources().Load(dm::screen_paths::pathDailyBonusMenu), &canvas.transform(), false);
    menu = copy.GetComponent<DailyBonusMenu>();
    RunFrames(1);
  }
  static UserConfig& Progress() { return UserConfig::Instance(); }
  engine::Prefs& Store() { return *world->prefs(); }
  // What a player sees on `moment`: the popup when the bonus is offered, and a claim on it.
  bool OfferAndClaim(Clock::time_point moment) {
    now = moment;
    if (!Progress().CanShowDailyBonus()) return false;
    menu->Show();
    RunFrames(20);
    menu->PressedClaimBtn();
    RunFrames(90);  // the coins land, and the popup closes 1 s after the claim
    EXPECT_FALSE(menu->gameObject().activeSelf()) << "the popup closes after the claim";
    return true;
  }
  [[nodiscard]] bool Pulsing(int day) const {
    // A tile at rest has scale 1, and the small margin absorbs rounding. A pulsing tile that has
    // not grown yet also reads as false, so frames must run between Show and this check.
    return menu->dayUIs[static_cast<std::size_t>(day)]->transform().localScale().x > 1.001f;
  }
  [[nodiscard]] std::string Board(int day) const {
    return menu->dayUIs[static_cast<std::size_t>(day)]->board->spritePath();
  }
  [[nodiscard]] bool Checked(int day) const {
    return menu->dayUIs[static_cast<std::size_t>(day)]->checkedObj->activeSelf();
  }

  dm::test::TempFolder folder;
  Clock::time_point now = LocalTime(2026, 3, 2, 10);
  DailyBonusMenu* menu = nullptr;
};

TEST_F(DailyBonusMenuTest, SevenClaimsOnSevenCalendarDaysWhateverTheGaps) {
  // Each offered visit adds its day's reward to the running total: 50, 75, 100, 125, 150, 200 and
  // 500 make 1200. The second visit is 13 hours after the first and gets nothing, while the third
  // comes one hour later but past midnight and is offered, so the calendar date decides and not
  // the hours elapsed.
  const struct {
    const char* when;
    Clock::time_point moment;
    bool offered;
    int coinsAfter;
    int daysAfter;
  } visits[] = {
      {"first start", LocalTime(2026, 3, 2, 10), true, 50, 1},
      {"same day, evening", LocalTime(2026, 3, 2, 23), false, 50, 1},
      {"next morning", LocalTime(2026, 3, 3, 0), true, 125, 2},
      {"four days missed", LocalTime(2026, 3, 8, 9), true, 225, 3},
      {"next day", LocalTime(2026, 3, 9, 9), true, 350, 4},
      {"next day", LocalTime(2026, 3, 10, 9), true, 500, 5},
      {"next day", LocalTime(2026, 3, 11, 9), true, 700, 6},
      {"a month later", LocalTime(2026, 4, 11, 9), true, 1200, 7},
      {"after the seventh", LocalTime(2026, 4, 12, 9), false, 1200, 7},
      {"a year after", LocalTime(2027, 4, 12, 9), false, 1200, 7},
  };
  for (const auto& visit : visits) {
    SCOPED_TRACE(visit.when);
    EXPECT_EQ(OfferAndClaim(visit.moment), visit.offered);
    EXPECT_EQ(Store().GetInt(Keys::coin), visit.coinsAfter);
    EXPECT_EQ(Store().GetInt(Keys::dailyLogin), visit.daysAfter);
    EXPECT_EQ(Progress().HasSkin(4), visit.daysAfter == 7) << "skin 4 comes with the seventh day only";
  }
  // The claim was made at 9 o'clock, yet the stored time is 00:00:00. The two refused visits after
  // it must leave the value alone.
  EXPECT_EQ(Store().GetString(Keys::lastTimeOpen), "2026-04-11 00:00:00") << "the last claim's midnight";
}

TEST_F(DailyBonusMenuTest, AClaimDateThatCannotBeReadNeverLocksThePlayerOut) {
  for (const char* stored : {"garbage", "", "31/31/2026 99:99:99", "\xff\xfe"}) {
    SCOPED_TRACE(stored);
    // A claim in the previous round has changed the day count, the coins and the date, so all
    // three are written again. Init follows the writes so that progress starts from them.
    Store().SetInt(Keys::dailyLogin, 3);
    Store().SetInt(Keys::coin, 0);
    Store().SetString(Keys::lastTimeOpen, stored);
    Progress().Init();
    EXPECT_TRUE(OfferAndClaim(LocalTime(2026, 3, 2, 10)));
    EXPECT_EQ(Store().GetInt(Keys::coin), 125) << "day 4's reward";
    EXPECT_FALSE(Progress().CanShowDailyBonus()) << "the claim wrote a date that reads back";
  }
}

TEST_F(DailyBonusMenuTest, TilesShowTheClaimedDaysAndOneClaimPerOpening) {
  Store().SetInt(Keys::dailyLogin, 3);
  Progress().Init();
  menu->Show();
  RunFrames(10);
  // Tiles count from 0, so with three days claimed, tiles 0 to 2 are done and tile 3 is day 4, the
  // one on offer.
  for (int day = 0; day < DailyBonusMenu::kDays; ++day) {
    SCOPED_TRACE("tile " + std::to_string(day + 1));
    EXPECT_EQ(Checked(day), day < 3);
    EXPECT_EQ(Pulsing(day), day == 3);
    EXPECT_EQ(Board(day), day < 3 ? "UI/ButtonGrey" : day == 3 ? "UI/ButtonGreen" : "UI/Panel");
  }
  menu->PressedClaimBtn();
  EXPECT_TRUE(Checked(3));
  EXPECT_FALSE(Pulsing(3)) << "a claimed tile stands at full size";
  EXPECT_TRUE(menu->blockUI->activeSelf()) << "taps are caught until the popup closes";
  menu->PressedClaimBtn();  // a second tap in the same opening
  // 45 frames are 0.75 s: late enough for the first coin, which lands after about 0.6 s, and too
  // early for the popup to close. The 30 frames further down bring the total to 1.25 s, past the
  // closing time.
  RunFrames(45);
  EXPECT_EQ(Store().GetInt(Keys::dailyLogin), 4);
  EXPECT_EQ(Store().GetInt(Keys::coin), 125) << "one claim's coins, booked as the first coin lands";
  EXPECT_TRUE(menu->gameObject().activeSelf()) << "still open before 1 s";
  RunFrames(30);
  EXPECT_FALSE(menu->gameObject().activeSelf());
  EXPECT_FALSE(dm::EconomyMenu::instance()->graphic->activeSelf()) << "the wallet goes with the popup";
}

}  // namespace
