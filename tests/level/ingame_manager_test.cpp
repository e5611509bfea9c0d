/*
 * Runs the level staging in a small hand-built scene and checks where the machine, table and cup
 * stand after a given number of frames. The fixture wires these parts to the manager together with
 * a witness that takes the place of the in-level screen and the customer scenes. The witness
 * counts the calls it gets and keeps the callbacks it is handed, so a test decides when a customer
 * has entered or drunk. Frame counts are picked on either side of a tween's end, so a change to a
 * duration in the staging also moves these expectations. The later tests interrupt one run with
 * another load and check that nothing of the old run reaches the new one.
 */
#include "level/ingame_manager.h"

#include <functional>

#include "core/progress/user_config.h"
#include "drink/cup.h"
#include "drink/drink_fixture.h"
#include "drink/fluid_holder.h"
#include "drink/machine.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween_manager.h"

namespace drink_test {
namespace {

using dm::IngameManager;

// Stands in for the in-level screen and the customer scenes, recording what the staging asks of them.
class StageWitness final : public engine::Behaviour, public dm::InLevelScreen, public dm::CustomerScenes {
 public:
  // These counters run on for a whole test; a test that loops over cases either resets the one it
  // reads or expects the running total.
  int shown = 0;
  int hidden = 0;
  int endScenes = 0;
  int drinks = 0;
  int quietSetUps = 0;
  engine::Ref<engine::Transform> pivot;
  // Kept instead of being run, so the hand-over stays open until a test calls it, even after a
  // later load has begun.
  engine::OwnedCallback<> pendingDrink;
  engine::OwnedCallback<> pendingEntrance;

  void Show() override { ++shown; }
  void Hide() override { ++hidden; }
  [[nodiscard]] int StateTut() const override { return 0; }
  void SetStateTutorial(int, glm::vec2) override {}
  // The entrance does not end by itself: the set-up has to wait until the test calls the stored
  // callback.
  void OnStartSceneSpecial(engine::OwnedCallback<> onDone) override { pendingEntrance = std::move(onDone); }
  void OnStartSceneNormal() override { ++quietSetUps; }
  void OnEndScene() override { ++endScenes; }
  void CharacterDrink(engine::OwnedCallback<> evt) override {
    ++drinks;
    pendingDrink = std::move(evt);
  }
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
    engine::GameObject& anchor = world->CreateObject("Anchor");
    // The offset keeps the cup's local and world positions apart. A hand at world x -3 needs a
    // local x of -4 under this anchor, so code that mixes the two spaces fails the hand-over test.
    anchor.transform().SetPosition({1.0f, -2.0f, 0.0f});
    cupObject = &world->CreateObject("Cup", &anchor.transform());
    // A kinematic body is not pulled by gravity, so the cup moves only where the staging puts it.
    cupObject->AddComponent<engine::Rigidbody2D>().SetBodyType(engine::RigidbodyType2D::Kinematic);
    ingame->cup = cupObject->AddComponent<dm::Cup>();
    ingame->fluidHolder =
        world->CreateObject("Inner", &cupObject->transform()).AddComponent<dm::FluidHolder>();
    witness = &world->CreateObject("Witness").AddComponent<StageWitness>();
    // One witness fills both roles, so the calls for the screen and for the customers can be read
    // from the same object.
    ingame->ingameMenu.Bind<StageWitness>(*witness);
    ingame->cutScenes.Bind<StageWitness>(*witness);
    // One frame passes so that the components have started before a test makes its first call.
    RunFrames(1);
  }
  [[nodiscard]] float CupScale() const { return cupObject->transform().localScale().x; }
  // What a level load asks of the staging, in the game manager's order.
  void Load() {
    // The first call puts everything in its hidden pose and the second starts the entrance, so
    // swapping them would hide a set-up already on its way in.
    ingame->OnPreStartLevel();
    ingame->OnStartLevel();
    world->events().Emit("LoadLevel");
  }
  [[nodiscard]] float MachineY() const { return machineObject->transform().localPosition().y; }
  [[nodiscard]] float TableY() const { return table->transform().localPosition().y; }

  IngameManager* ingame = nullptr;
  engine::GameObject* machineObject = nullptr;
  engine::GameObject* table = nullptr;
  engine::GameObject* cupObject = nullptr;
  StageWitness* witness = nullptr;
};

// The distance is the straight-line length over red, green and blue, each scaled by 255. Black to
// white gives 255 times the square root of 3, about 441.673, while the first case differs only in
// alpha and gives 0.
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
  // Here the event comes before OnStartLevel, unlike in Load, so the cup's start position is
  // checked before any entrance tween has been asked for.
  world->events().Emit("LoadLevel");
  EXPECT_EQ(cupObject->transform().localPosition(), IngameManager::kCupStart);

  ingame->OnStartLevel();
  // At 60 frames a second the cup's growth must end between frame 14, about 0.233 s, and frame 16,
  // about 0.267 s. The two checks bracket that moment and tie the screen to it.
  RunFrames(14);
  EXPECT_EQ(witness->shown, 0) << "not before the cup has grown";
  EXPECT_LT(CupScale(), 1.0f);
  RunFrames(2);
  EXPECT_EQ(witness->shown, 1);
  EXPECT_FLOAT_EQ(CupScale(), 1.0f);
  EXPECT_FLOAT_EQ(machineObject->transform().localPosition().y, IngameManager::kMachinePlayingY);
  EXPECT_FLOAT_EQ(table->transform().localPosition().y, IngameManager::kTablePlayingY);

  ingame->OnPreEndLevel();
  // The leave slide takes longer than the entrance: it gets 32 frames, a little over half a
  // second, to reach the hidden heights.
  RunFrames(32);
  EXPECT_FLOAT_EQ(machineObject->transform().localPosition().y, IngameManager::kMachineHidden.y);
  EXPECT_FLOAT_EQ(table->transform().localPosition().y, IngameManager::kTableHidden.y);
}

TEST_F(IngameManagerTest, HandOverTurnsTheCupOnlyForATiltedPivotThenDrinksAndResets) {
  for (const float tilt : {0.0f, 15.0f}) {
    SCOPED_TRACE(tilt);
    engine::GameObject& hand = world->CreateObject("Hand");
    hand.transform().SetPosition({-3.0f, 1.0f, 0.0f});
    hand.transform().SetLocalEulerAngles({0.0f, 0.0f, tilt});
    witness->pivot = hand.transform();
    // The first pass ends with the cup at scale 0, so the scale is put back before the second
    // hand-over.
    cupObject->transform().SetLocalScale(glm::vec3(1.0f));
    // The 4 degrees differ from both tilts, which makes the choice visible: a level pivot leaves
    // the cup at 4, and a pivot at 15 turns it to 15.
    cupObject->transform().SetLocalEulerAngles({0.0f, 0.0f, 4.0f});
    ingame->OnEndLevel();
    RunFrames(62);
    EXPECT_NEAR(cupObject->transform().position().x, -3.0f, 1e-4f);
    EXPECT_FLOAT_EQ(CupScale(), IngameManager::kHandOverScale);
    EXPECT_NEAR(cupObject->transform().localEulerAngles().z, tilt == 0.0f ? 4.0f : tilt, 1e-3f);
    ASSERT_TRUE(witness->pendingDrink);
    witness->pendingDrink();
    // Cleared so that the check in the next pass can be met only by a callback from its own
    // hand-over.
    witness->pendingDrink.Reset();
    EXPECT_EQ(CupScale(), 0.0f) << "the drink is gone";
  }
  EXPECT_EQ(witness->drinks, 2);
}

TEST_F(IngameManagerTest, ANewThemeBringsTheSetUpInOnlyAfterTheCustomersEntrance) {
  // The game manager reaches the staging, and the drink's parts the run, through these slots.
  dm::LevelStaging* staging = dm::ServiceSlot<dm::LevelStaging>::Get();
  ASSERT_EQ(staging, static_cast<dm::LevelStaging*>(ingame));
  EXPECT_EQ(dm::CurrentDrinkRun(), static_cast<dm::DrinkRun*>(ingame));
  const auto machineY = [this] { return machineObject->transform().localPosition().y; };

  // Without a new theme the customer scene is set up quietly and the entrance starts at once, so
  // 16 frames are enough.
  staging->StageLevelStart(false);
  EXPECT_EQ(witness->quietSetUps, 1);
  RunFrames(16);
  EXPECT_FLOAT_EQ(machineY(), IngameManager::kMachinePlayingY);

  staging->StageLevelStart(true);
  // The machine was at its playing height a moment ago, so this shows that the hidden pose is set
  // at once, before the customer's entrance is over.
  EXPECT_FLOAT_EQ(machineY(), IngameManager::kMachineHidden.y);
  RunFrames(16);
  EXPECT_FLOAT_EQ(machineY(), IngameManager::kMachineHidden.y) << "waits for the entrance";
  EXPECT_EQ(witness->quietSetUps, 1);
  ASSERT_TRUE(witness->pendingEntrance);
  witness->pendingEntrance();
  RunFrames(16);
  EXPECT_FLOAT_EQ(machineY(), IngameManager::kMachinePlayingY);
}

TEST_F(IngameManagerTest, ACoveredEmptyCupIsScoredThenHandedToTheEndScene) {
  dm::Machine& machine = *ingame->machine.Get();
  dm::Cup& cup = *ingame->cup.Get();
  cup.maxCountShake = 2;
  machine.cup = cup;
  // A value the expected score does not share, so the check below proves that a score was written.
  ingame->result = -1.0f;
  float scored = -1.0f;
  ingame->onDrinkScored = {*ingame, [&scored](float result) { scored = result; }};
  machine.Cover();
  // The limit is 600 frames, ten seconds; reaching it means the end scene was never asked for.
  EXPECT_LT(RunUntil([&] { return witness->endScenes > 0; }), 60 * 10);
  EXPECT_FLOAT_EQ(ingame->result, dm::FluidHolder::kShortWaterScore) << "no liquid, no toppings asked";
  EXPECT_FLOAT_EQ(scored, ingame->result) << "scored before the end scene starts";
  EXPECT_EQ(witness->hidden, 1) << "the in-level screen leaves when the lid goes on";
  EXPECT_FALSE(cup.isShaked);
}

// Replay and skip load a level while the previous load is still staging: the new load takes over.
TEST_F(IngameManagerTest, ANewLoadCancelsTheStagingOfTheOldOne) {
  struct Case {
    const char* label;
    int framesBeforeLeave;  // -1: no leave slide, a second load 0.1 s after the first
    int framesIntoLeave;
    int shownBeforeSecondLoad;
  };
  // The double load comes after 6 frames, before the cup has grown, so the screen has not shown
  // yet. In the other two cases 20 frames let the first load finish and show it once; 5 and 28
  // frames then both fall inside the leave slide.
  const Case cases[] = {{"double load 0.1 s apart", -1, 0, 0},
                        {"load early in the leave slide", 20, 5, 1},
                        {"load late in the leave slide", 20, 28, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    witness->shown = 0;
    Load();
    if (c.framesBeforeLeave < 0) {
      RunFrames(6);
    } else {
      RunFrames(c.framesBeforeLeave);
      ingame->OnPreEndLevel();
      RunFrames(c.framesIntoLeave);
    }
    EXPECT_EQ(witness->shown, c.shownBeforeSecondLoad);
    Load();
    EXPECT_EQ(MachineY(), IngameManager::kMachineHidden.y) << "every load starts from the start pose";
    EXPECT_EQ(CupScale(), 0.0f);
    // A full second outlasts the entrance and the leave slide, so a step left over from the old
    // load would have run by now and would show up in the checks below.
    RunFrames(60);
    EXPECT_EQ(witness->shown, c.shownBeforeSecondLoad + 1) << "the in-level screen once per finished load";
    EXPECT_FLOAT_EQ(MachineY(), IngameManager::kMachinePlayingY);
    EXPECT_FLOAT_EQ(TableY(), IngameManager::kTablePlayingY);
    EXPECT_FLOAT_EQ(CupScale(), 1.0f);
    // The old tweens must be gone, not merely overruled by newer ones that write the same values.
    EXPECT_EQ(world->tweens().AliveCount(), 0u);
  }
}

TEST_F(IngameManagerTest, ALoadCutsACoverOrAHandOverShortAndItsStepsNeverRun) {
  dm::Machine& machine = *ingame->machine;
  machine.cup = *ingame->cup;
  engine::GameObject& lid = world->CreateObject("Lid", &cupObject->transform());
  ingame->cup->cupLidObj = lid;
  ingame->cup->cupHeadRend =
      world->CreateObject("Head", &lid.transform()).AddComponent<engine::SpriteRenderer>();
  int scored = 0;
  ingame->onDrinkScored = {*ingame, [&scored](float) { ++scored; }};
  for (const int framesIntoCover : {10, 40}) {  // the lid sliding on, the cup shaking
    SCOPED_TRACE(framesIntoCover);
    Load();
    // The entrance is over by frame 16, so the cover starts from a settled scene.
    RunFrames(20);
    machine.Cover();
    RunFrames(framesIntoCover);
    Load();
    // Three seconds give the old cover time to reach its scoring step if the load had failed to
    // stop it.
    RunFrames(60 * 3);
    EXPECT_EQ(scored, 0);
    EXPECT_FALSE(ingame->cup->isShaked);
    EXPECT_FALSE(lid.activeSelf()) << "the new run starts with the lid off";
    EXPECT_FLOAT_EQ(MachineY(), IngameManager::kMachinePlayingY) << "the old cover's leave slide never ran";
  }

  engine::GameObject& hand = world->CreateObject("Hand");
  hand.transform().SetPosition({-3.0f, 1.0f, 0.0f});
  witness->pivot = hand.transform();
  ingame->OnEndLevel();
  // About halfway: a whole hand-over is given 62 frames, so the cup is still on its way when the
  // load comes.
  RunFrames(30);
  Load();
  RunFrames(60);
  EXPECT_EQ(witness->drinks, 0) << "the hand-over was cut before the customer drank";
  EXPECT_EQ(cupObject->transform().localPosition(), IngameManager::kCupStart);
  EXPECT_FLOAT_EQ(CupScale(), 1.0f);

  ingame->OnEndLevel();
  RunFrames(62);
  ASSERT_EQ(witness->drinks, 1);
  Load();
  // In an uninterrupted run this same callback sets the cup's scale to 0. It now belongs to a
  // finished run and must change nothing.
  witness->pendingDrink();  // the customer finishes the old drink after the new load
  RunFrames(30);
  EXPECT_FLOAT_EQ(CupScale(), 1.0f) << "the old run's end does not empty the new run's cup";
}

TEST_F(DrinkTest, LevelStagingGoesWithItsGameScene) {
  // It holds the game scene's machine and cup; kept past that scene it would stage objects that are gone.
  world->scenes().Register(5, "Game", [](engine::World& scene) {
    scene.CreateObject("IngameManager").AddComponent<IngameManager>();
  });
  world->scenes().LoadSceneNow(5);
  // The reference does not keep the manager alive: it turns false once the object is gone, which
  // is what the test reads after the second load.
  const engine::Ref<IngameManager> first = IngameManager::GetOrCreate();
  world->scenes().LoadSceneNow(5);
  RunFrames(1);
  EXPECT_FALSE(first);
  ASSERT_NE(IngameManager::Existing(), nullptr);
  EXPECT_TRUE(IngameManager::Existing()->gameObject().activeSelf()) << "the new scene's own manager runs";
  // The slot must point at the new manager; the old one's departure may not leave it empty or
  // stale.
  EXPECT_EQ(dm::CurrentDrinkRun(), static_cast<dm::DrinkRun*>(IngameManager::Existing()));
}

}  // namespace
}  // namespace drink_test
