/*
 * Plays one path through the real game scene with injected mouse input: buy a skin in the shop,
 * return to the level, cover the cup and look at the lid's sprite. Clicks go in as pointer events
 * and take effect as frames are rendered, so each click runs frames before its result is checked.
 * The coins and the skin in use are read from UserConfig, while the lid is checked on the cup
 * itself. The fixture sets up the physics, the store, the input and the catalogues before the
 * scene is built.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/game_scenes.h"
#include "core/game/game_manager.h"
#include "core/progress/user_config.h"
#include "core/services/event_variables.h"
#include "drink/cup.h"
#include "engine/events/event_bus.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/prefs/prefs.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/event_system.h"
#include "level/ingame_manager.h"
#include "support/gl_world_test.h"
#include "support/temp_folder.h"
#include "ui/meta/item_ui.h"
#include "ui/meta/shop_skin_menu.h"
#include "ui/screens/ingame_menu.h"
#include "ui/screens/ui_manager.h"

namespace {

constexpr glm::vec2 kScreen{540.0f, 960.0f};
constexpr int kSkin = 2;

// The real game scene with its pictures loaded, played with the mouse: the level's shop button, a skin's
// buy button, the shop's back button, then OK, which covers the cup.
class SkinOnTheCup : public testing_support::GlWorldTest<540, 960> {
 protected:
  void SetUp() override {
    GlWorldTest::SetUp();
    // A skip inside the base SetUp ends just that function, so it has to be checked here before
    // the world is used.
    if (IsSkipped()) return;
    physics = std::make_unique<engine::PhysicsWorld2D>(*world);
    world->SetPrefs(std::make_unique<engine::Prefs>(folder / "progress.db"));
    input = &world->AddService(std::make_unique<engine::Input>());
    input->SetScreenSize(kScreen);
    world->AddService(std::make_unique<engine::ui::EventSystem>(*world, *input));
    dm::UserConfig::Instance().Init();
    dm::app::RegisterGameTemplates(world->resources(), DM_ASSETS_DIR);
    dm::app::AddGameManager(*world, std::filesystem::path(DM_ASSETS_DIR) / "catalog");
  }
  void TearDown() override {
    GlWorldTest::TearDown();
    // Physics was built on the world, so it is kept until the base teardown is done; after a
    // skipped SetUp it is null and the reset does nothing.
    physics.reset();
  }
  void RunFrames(int count) {
    for (int i = 0; i < count; ++i) RenderFrame();
  }
  static glm::vec2 CentreOf(const engine::Transform& part) {
    const auto& rect = static_cast<const engine::RectTransform&>(part);
    return glm::vec2(rect.TransformPoint(glm::vec3(rect.rect().center(), 0.0f)));
  }
  void Click(const engine::Transform& part) {
    const glm::vec2 at = CentreOf(part);
    // Pointer y runs down from the top while the scene's y runs up, so a centre at y 200 is
    // pressed at 960 - 200 = 760. Press and release go into separate frames.
    input->InjectPointer({at.x, kScreen.y - at.y}, engine::PointerAction::Down);
    RunFrames(1);
    input->InjectPointer({at.x, kScreen.y - at.y}, engine::PointerAction::Up);
    RunFrames(1);
  }

  dm::test::TempFolder folder;
  std::unique_ptr<engine::PhysicsWorld2D> physics;
  engine::Input* input = nullptr;
};

TEST_F(SkinOnTheCup, ASkinBoughtWithTheMouseIsTheLidAtTheNextCover) {
  // A price fixed here keeps the sums below independent of the catalogue: 120 - 100 leaves 20
  // coins.
  dm::GameManager::Instance().dataSkin.infoItems.at(kSkin).price = 100;
  dm::UserConfig::Instance().SetCoin(120);
  dm::app::BuildGameScene(*world);
  dm::UIManager& screens = dm::UIManager::Instance();
  dm::IngameMenu& level = *screens.ingameMenu;
  for (int frame = 0; frame < 600 && !level.gameObject().activeSelf(); ++frame) RunFrames(1);
  RunFrames(2);

  const engine::Transform* shopButton = level.transform().Find("Shop");
  ASSERT_NE(shopButton, nullptr);
  Click(*shopButton);
  dm::ShopSkinMenu* shop = screens.shopSkinMenu.Get();
  ASSERT_TRUE(shop && shop->gameObject().activeSelf()) << "the shop button opens the shop";
  RunFrames(60);  // the items pop in
  dm::ItemUI& item = *shop->itemUIs.at(kSkin);
  ASSERT_TRUE(item.noticeObj->activeSelf()) << "120 coins buy the skin priced 100";
  Click(item.buyCoinObj->transform());
  EXPECT_EQ(dm::UserConfig::Instance().Coin(), 20);
  EXPECT_EQ(dm::UserConfig::Instance().SkinUsing(), kSkin);

  const engine::Transform* back = shop->transform().Find("Back");
  ASSERT_NE(back, nullptr);
  Click(*back);
  EXPECT_FALSE(shop->gameObject().activeSelf());
  ASSERT_TRUE(level.gameObject().activeSelf()) << "closing goes back to the level";

  dm::Cup& cup = *dm::IngameManager::Instance().cup;
  const engine::Transform* ok = level.transform().Find("Play/OK");
  ASSERT_NE(ok, nullptr);
  Click(*ok);
  RunFrames(40);
  ASSERT_TRUE(cup.cupLidObj->activeSelf()) << "OK covers the cup";
  EXPECT_EQ(cup.cupHeadRend->sprite(), renderer->sprites().Get("CupHead/" + std::to_string(kSkin)));
  // Guards the check above: if neither picture were found and both lookups gave the same value,
  // that one could pass by itself.
  EXPECT_NE(cup.cupHeadRend->sprite(), renderer->sprites().Get("CupHead/0"));

  // A skin put on while the lid is on shows at once.
  dm::UserConfig::Instance().SetSkinUsing(0);
  // The arguments are set before the event is emitted, and no frame runs before the check, so the
  // lid must change during Emit itself.
  world->events().SetList(dm::EventVariables::ChangeSkin, {engine::EventValue(0), engine::EventValue(0)});
  world->events().Emit(dm::EventVariables::ChangeSkin);
  EXPECT_EQ(cup.cupHeadRend->sprite(), renderer->sprites().Get("CupHead/0"));
}

}  // namespace
