/*
 * Checks the result popup's counting text, bar width and bar colour, together with the rounding
 * helper. The run manager holds the result, so a test writes it there first and then calls Show,
 * which starts the count again on the same menu. The text is sampled frame by frame and reduced to
 * its distinct values, which are compared with the expected steps.
 */
#include "ui/screens/result_menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/progress/user_config.h"
#include "engine/prefs/prefs.h"
#include "engine/resources/resources.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "level/ingame_manager.h"
#include "support/temp_folder.h"
#include "support/world_fixture.h"
#include "ui/screens/end_screen_templates.h"
#include "ui/screens/screen_paths.h"
#include "ui/screens/text_run.h"

namespace {

class ResultMenuTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    world->SetPrefs(std::make_unique<engine::Prefs>(folder / "store.db"));
    dm::UserConfig::Instance().Init();
    dm::RegisterEndScreenTemplates(world->resources());
    run = &dm::IngameManager::GetOrCreate();
    engine::GameObject& copy =
        world->resources().Instantiate(*world->resources().Load(dm::screen_paths::pathResultMenu));
    menu = copy.GetComponent<dm::ResultMenu>();
    RunFrames(1);
  }
  // The popup's text at each frame from its Show until the count is over.
  std::vector<std::string> TextsAfterShow(float result) {
    run->result = result;
    menu->Show();
    std::vector<std::string> texts;
    // The frames are 12 for the pop-in, 90 for the 1.5 s count and 10 to spare. The text is read
    // before the frame runs, so index 0 is the text straight after Show.
    for (int frame = 0; frame < 12 + 90 + 10; ++frame) {
      texts.push_back(menu->matchTxt->text());
      RunFrames(1);
    }
    return texts;
  }

  dm::test::TempFolder folder;
  dm::IngameManager* run = nullptr;
  dm::ResultMenu* menu = nullptr;
};

TEST(TextRun, HalvesRoundToTheEvenNeighbour) {
  EXPECT_EQ(dm::RoundHalfEven(72.5f), 72);
  EXPECT_EQ(dm::RoundHalfEven(73.5f), 74);
  EXPECT_EQ(dm::RoundHalfEven(79.6f), 80);
  EXPECT_EQ(dm::RoundHalfEven(0.4f), 0);
}

TEST_F(ResultMenuTest, TheMatchCountsUpInTenthsOnceThePopupIsIn) {
  struct Case {
    float result;
    std::vector<std::string> shown;  // distinct texts in order
  };
  // The steps fit a result rounded first and then divided by ten in whole numbers: 79.6 becomes 80
  // and steps by 8, while 55 steps by 5 and so jumps from 45 to 55 at the end.
  const Case cases[] = {
      {55.0f, {"0%", "5%", "10%", "15%", "20%", "25%", "30%", "35%", "40%", "45%", "55%"}},
      {7.0f, {"0%", "7%"}},  // a step of 0: the text waits on 0, then shows the end
      {79.6f, {"0%", "8%", "16%", "24%", "32%", "40%", "48%", "56%", "64%", "72%", "80%"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    const std::vector<std::string> texts = TextsAfterShow(c.result);
    std::vector<std::string> distinct;
    for (const std::string& text : texts) {
      if (distinct.empty() || distinct.back() != text) distinct.push_back(text);
    }
    EXPECT_EQ(distinct, c.shown);
    // 0.2 s of pop-in (12 frames), then the last value from 0.9 x 1.5 s on.
    EXPECT_EQ(texts[12 + 80], c.shown[c.shown.size() - 2]) << "not yet at the end";
    // 0.9 x 1.5 s is 1.35 s, or 81 frames, so the samples at 80 and 82 stand on either side of the
    // change.
    EXPECT_EQ(texts[12 + 82], c.shown.back());
    // The bar is 365 wide at 100 and uses the unrounded result: 55 gives 200.75.
    EXPECT_NEAR(menu->matchRect->sizeDelta().x, 365.0f * c.result / 100.0f, 0.5f);
  }
}

TEST_F(ResultMenuTest, TheBarIsGreenFromEightyOrangeFromFortyRedBelow) {
  // The colour goes by the raw result, not the rounded text: 79.6 reads as 80% yet stays orange.
  const std::pair<float, glm::vec4> cases[] = {
      {80.0f, menu->green}, {79.6f, menu->orange}, {40.0f, menu->orange}, {39.9f, menu->red}};
  for (const auto& [result, colour] : cases) {
    run->result = result;
    menu->Show();
    EXPECT_EQ(menu->matchImg->color(), colour) << result;
  }
}

}  // namespace
