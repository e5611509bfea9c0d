/*
 * Follows a level's staging from hiding the machine, table and cup, through bringing them in, to
 * handing the cup to the customer. A single witness object plays both the screen and the customer
 * scenes, so the tests can count the calls and choose the moment a drink is finished. Movements
 * are checked by running just under and just over their expected length in frames. A final test
 * reloads the scene to see that the staging manager is replaced along with it.
 */
#include "core/level/ingame_manager.h"

#include <functional>

#include "core/progress/user_config.h"
#include "drink/cup.h"
#include "drink/fluid_holder.h"
#include "drink/machine.h"
#include "drink_fixture.h"
#include "engine/scene/scene_manager.h"

namespace drink_test {
namespace {

using dm::IngameManager;

// Stands in for the in-level screen and the customer scenes, recording what the staging asks of them.
class StageWitness final : public engine::Behaviour, public dm::InLevelScreen, public dm::CustomerScenes {
 public:
  int shown = 0;
  int drinks = 0;
  engine::Ref<engine::Transform> pivot;
  // Kept instead of called, so the test can look at the cup at the customer's hand before the
  // drink ends and the cup is reset.
  std::function<void()> pendingDrink;

  void Show() override { ++shown; }
  void Hide() override {}
  [[nodiscard]] int StateTut() const override { return 0; }
  void SetStateTutorial(int, glm::vec2) override {}
  // Calls back at once, so the staging does not wait for a scene here.
  void OnStartSceneSpecial(std::function<void()> onDone) override { onDone(); }
  void OnStartSceneNormal() override {}
  void OnEndScene() override {}
  void CharacterDrink(std::function<void()> evt) override {
    ++drinks;
    pendingDrink = std::move(evt);
  }
  // Gives null until a test sets a pivot.
  engine::Transform* CupPivot() override { return pivot.Get(); }
};

class IngameManagerTest : public DrinkTest {
 protected:
  void SetUp() override {
    dm::UserConfig::Instance().Init();
    ingame = &IngameManager::GetOrCreate();
    machineObject = &world->CreateObject("Machine");
    ingame->machine = machineObject->AddComponent<dm::Machine>();
    table = &world->CreateObject("Table");
    ingame->tableTF = table->transform();
    // The cup's parent is off the origin, so the cup's local and world positions differ and a
    // mix-up of the two shows in the checks.
    engine::GameObject& anchor = world->CreateObject("Anchor");
    anchor.transform().SetPosition({1.0f, -2.0f, 0.0f});
    cupObject = &world->CreateObject("Cup", &anchor.transform());
    cupObject->AddComponent<engine::Rigidbody2D>().SetBodyType(engine::RigidbodyType2D::Kinematic);
    ingame->cup = cupObject->AddComponent<dm::Cup>();
    ingame->fluidHolder =
        world->CreateObject("Inner", &cupObject->transform()).AddComponent<dm::FluidHolder>();
    witness = &world->CreateObject("Witness").AddComponent<StageWitness>();
    // The same object is bound to both roles, so one set of counters covers everything the staging
    // asks for.
    ingame->ingameMenu.Bind<StageWitness>(*witness);
    ingame->cutScenes.Bind<StageWitness>(*witness);
    // One frame lets the new components start before a test calls into the staging.
    RunFrames(1);
  }
  // One axis is enough because the tests scale the cup evenly.
  [[nodiscard]] float CupScale() const { return cupObject->transform().localScale().x; }

  IngameManager* ingame = nullptr;
  engine::GameObject* machineObject = nullptr;
  engine::GameObject* table = nullptr;
  engine::GameObject* cupObject = nullptr;
  StageWitness* witness = nullptr;
};

// The first case differs in alpha alone and must give 0. Black to white is 255 in each of three
// channels, so 255 x sqrt(3), about 441.673.
TEST(ColorDistance, CountsStepsOf1Over255PerChannelAndIgnoresAlpha) {
  struct Case {
    glm::vec4 a;
    glm::vec4 b;
    float distance;
  };
  for (const Case& c :
       {Case{{0.3f, 0.4f, 0.5f, 1.0f}, {0.3f, 0.4f, 0.5f, 0.0f}, 0.0f},
        Case{{1, 0, 0, 1}, {0, 0, 0, 1}, 255.0f}, Case{{0, 1.0f / 255.0f, 0, 1}, {0, 0, 0, 1}, 1.0f},
        Case{{0, 0, 0, 1}, {1, 1, 1, 1}, 441.673f}}) {
    EXPECT_NEAR(IngameManager::GetColorDistance(c.a, c.b), c.distance, 1e-3f);
  }
}

TEST_F(IngameManagerTest, StagingHidesThenBringsTheSetUpInAndShowsTheScreenAfterTheCup) {
  ingame->OnPreStartLevel();
  EXPECT_EQ(machineObject->transform().localPosition(), IngameManager::kMachineHidden);
  EXPECT_EQ(table->transform().localPosition(), IngameManager::kTableHidden);
  EXPECT_EQ(CupScale(), 0.0f);
  // Hiding alone does not place the cup; the level-load event moves it to its start position,
  // before the level is started.
  world->events().Emit("LoadLevel");
  EXPECT_EQ(cupObject->transform().localPosition(), IngameManager::kCupStart);

  ingame->OnStartLevel();
  // 14 frames are about 0.233 s and the two that follow bring it to 0.267 s. The cup's growth has
  // to end between them, and the screen may not appear earlier.
  RunFrames(14);
  EXPECT_EQ(witness->shown, 0) << "not before the cup has grown";
  EXPECT_LT(CupScale(), 1.0f);
  RunFrames(2);
  EXPECT_EQ(witness->shown, 1);
  EXPECT_FLOAT_EQ(CupScale(), 1.0f);
  EXPECT_FLOAT_EQ(machineObject->transform().localPosition().y, IngameManager::kMachinePlayingY);
  EXPECT_FLOAT_EQ(table->transform().localPosition().y, IngameManager::kTablePlayingY);

  ingame->OnPreEndLevel();
  // 32 frames are about 0.53 s, by which time machine and table must be back at their hidden
  // heights.
  RunFrames(32);
  EXPECT_FLOAT_EQ(machineObject->transform().localPosition().y, IngameManager::kMachineHidden.y);
  EXPECT_FLOAT_EQ(table->transform().localPosition().y, IngameManager::kTableHidden.y);
}

TEST_F(IngameManagerTest, HandOverTurnsTheCupOnlyForATiltedPivotThenDrinksAndResets) {
  // An upright pivot comes first and a tilted one second, in the same world, so the second pass
  // also shows that a hand-over works after a reset.
  for (const float tilt : {0.0f, 15.0f}) {
    SCOPED_TRACE(tilt);
    engine::GameObject& hand = world->CreateObject("Hand");
    hand.transform().SetPosition({-3.0f, 1.0f, 0.0f});
    hand.transform().SetLocalEulerAngles({0.0f, 0.0f, tilt});
    witness->pivot = hand.transform();
    // The drink of the previous pass left the cup at scale 0, so its size is restored first.
    cupObject->transform().SetLocalScale(glm::vec3(1.0f));
    // The cup starts at 4 degrees, not 0. With an upright pivot it must still be at 4 at the end,
    // which an unwanted turn to 0 would change; with the tilted one it must reach 15.
    cupObject->transform().SetLocalEulerAngles({0.0f, 0.0f, 4.0f});
    ingame->OnEndLevel();
    // 62 frames are just over one second, long enough for the hand-over to finish.
    RunFrames(62);
    // Compared in world space, since the pivot is not under the cup's parent.
    EXPECT_NEAR(cupObject->transform().position().x, -3.0f, 1e-4f);
    EXPECT_FLOAT_EQ(CupScale(), IngameManager::kHandOverScale);
    EXPECT_NEAR(cupObject->transform().localEulerAngles().z, tilt == 0.0f ? 4.0f : tilt, 1e-3f);
    // An empty std::function throws when called, so the test stops here if the customer was never
    // asked to drink.
    ASSERT_TRUE(witness->pendingDrink);
    witness->pendingDrink();
    // Cleared so that the next pass cannot be satisfied by the callback of this one.
    witness->pendingDrink = nullptr;
    EXPECT_EQ(CupScale(), 0.0f) << "the drink is gone";
  }
  EXPECT_EQ(witness->drinks, 2);
}

// Uses the plain fixture because the scene itself creates the manager; one made during set-up
// would get in the way.
TEST_F(DrinkTest, LevelStagingGoesWithItsGameScene) {
  // It holds the game scene's machine and cup; kept past that scene it would stage objects that are gone.
  world->scenes().Register(5, "Game", [](engine::World& scene) {
    scene.CreateObject("IngameManager").AddComponent<IngameManager>();
  });
  world->scenes().LoadSceneNow(5);
  // The handle turns empty when the manager is destroyed, so it tells a real replacement from the
  // old manager living on.
  const engine::Ref<IngameManager> first = IngameManager::Instance();
  world->scenes().LoadSceneNow(5);
  RunFrames(1);
  EXPECT_FALSE(first);
  ASSERT_NE(IngameManager::Existing(), nullptr);
  // A manager that outlived its scene would hold the single place, and the newcomer could be
  // switched off as a duplicate.
  EXPECT_TRUE(IngameManager::Existing()->gameObject().activeSelf()) << "the new scene's own manager runs";
}

}  // namespace
}  // namespace drink_test
