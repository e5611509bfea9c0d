/*
 * Exercises the drink machine from two sides: dropping toppings while a button is held, and
 * covering the cup. Dropped toppings come from an object pool and are tracked in the machine's
 * list, and the tests follow that list through drop, removal, reset and reuse. The cover tests
 * join machine, cup and holder through a run that counts the reported steps, then destroy one of
 * the participants on the way to see that no report arrives from a dead object.
 */
#include "drink/machine.h"

#include <vector>

#include "core/progress/user_config.h"
#include "core/services/object_pool.h"
#include "drink/cup.h"
#include "drink/fluid_holder.h"
#include "drink_fixture.h"
#include "engine/core/log_capture.h"
#include "engine/render/sprite_renderer.h"
#include "staged_run.h"

namespace drink_test {
namespace {

using dm::eTypeTopping;
using dm::Machine;

class MachineTest : public DrinkTest {
 protected:
  // Also called in the middle of the last test to replace a destroyed machine. The pools need
  // templates that are already loaded, which the base fixture registers in its constructor.
  void SetUp() override {
    dm::UserConfig::Instance().Init();
    engine::GameObject& body = world->CreateObject("Machine");
    machine = &body.AddComponent<Machine>();
    engine::GameObject& pivot = world->CreateObject("Pivot");
    pivot.transform().SetPosition({0.5f, 2.0f, 0.0f});
    machine->pivotSpawn = pivot.transform();
    machine->toppingTopTF = world->CreateObject("Tops").transform();
    machine->toppingBottomTF = world->CreateObject("Bottoms").transform();
    // Four copies of each of two toppings. The reset and reuse tests count on that number.
    for (const char* path : {"Topping/Top/2", "Topping/Bottom/3"}) {
      dm::ObjectPool::CreatePool(*world->resources().Load(path), 4);
    }
  }
  // Presses a topping button for `seconds` of frames and releases it; returns how many dropped.
  std::size_t Hold(int id, eTypeTopping type, double seconds) {
    // Toppings of earlier presses may still be listed, so the result is a difference in size.
    const std::size_t before = machine->listTopping.size();
    machine->SimulateSpawnTopping(id, type);
    // The half rounds to the nearest frame. A product such as 1.2 x 60 may come out a hair below
    // 72, and the cast alone would cut it to 71.
    RunFrames(static_cast<int>(seconds * 60.0 + 0.5));
    machine->StopSimulateSpawnTopping();
    // Another 1.5 s pass after the release. A drop that still came after letting go would be
    // counted and break the expected number.
    RunFrames(90);
    return machine->listTopping.size() - before;
  }

  Machine* machine = nullptr;
};

TEST_F(MachineTest, HoldingDropsOneAtOnceAndOneMorePerDelay) {
  struct Case {
    float delay;
    double held;
    std::size_t dropped;
  };
  // The first topping falls at the press and the others at whole multiples of the delay. Held for
  // 1.2 s at 0.5 they fall at 0, 0.5 and 1.0, so three; held for 1.1 s at 0.25 they fall at 0,
  // 0.25, 0.5, 0.75 and 1.0, so five, one more than the pool was filled with.
  for (const Case& c : {Case{0.5f, 1.2, 3}, Case{0.5f, 0.0, 1}, Case{0.5f, 0.3, 1}, Case{0.25f, 1.1, 5}}) {
    machine->delaySpawnTopping = c.delay;
    EXPECT_EQ(Hold(2, eTypeTopping::Top, c.held), c.dropped) << "delay " << c.delay << " held " << c.held;
    machine->ResetAllTopping();
  }
}

TEST_F(MachineTest, ToppingsAppearAtThePivotUnderTheirKindsParent) {
  machine->SimulateSpawnTopping(2, eTypeTopping::Top);
  // Released with no frame in between: the first drop happens inside the press call itself.
  machine->StopSimulateSpawnTopping();
  machine->SimulateSpawnTopping(3, eTypeTopping::Bottom);
  machine->StopSimulateSpawnTopping();
  ASSERT_EQ(machine->listTopping.size(), 2u);
  const engine::GameObject& top = *machine->listTopping[0];
  const engine::GameObject& bottom = *machine->listTopping[1];
  EXPECT_EQ(top.transform().parent(), machine->toppingTopTF.Get());
  EXPECT_EQ(bottom.transform().parent(), machine->toppingBottomTF.Get());
  // No frame has run, so gravity has not moved the topping and the exact comparison holds.
  EXPECT_EQ(glm::vec2(top.transform().position()), glm::vec2(0.5f, 2.0f));
  EXPECT_EQ(top.GetComponent<dm::Topping>()->ID, 2);
  EXPECT_EQ(bottom.GetComponent<dm::Topping>()->ID, 3);
  EXPECT_TRUE(dm::ObjectPool::IsSpawned(top)) << "toppings come from the pool";
}

TEST_F(MachineTest, ResetRecyclesOnlyToppingsStillListed) {
  // The delay is far longer than a press and the wait after it, so each press drops exactly one
  // topping.
  machine->delaySpawnTopping = 10.0f;
  for (int i = 0; i < 3; ++i) Hold(2, eTypeTopping::Top, 0.0);
  ASSERT_EQ(machine->listTopping.size(), 3u);
  // One fell out of the cup: the removal area took it back and the machine forgot it.
  engine::GameObject& fallen = *machine->listTopping[1];
  // Same order as in play: the machine forgets the topping, then the pool takes it back. Left in
  // the list, it would be recycled a second time by the reset.
  machine->RemoveTopping(fallen);
  dm::ObjectPool::Recycle(fallen);
  // Taken before the reset, which empties the list.
  const engine::Ref<engine::GameObject> kept = machine->listTopping[0];
  machine->ResetAllTopping();
  EXPECT_TRUE(machine->listTopping.empty());
  EXPECT_FALSE(kept->activeSelf());
  EXPECT_FALSE(dm::ObjectPool::IsSpawned(*kept));
  // One copy was never used, one was recycled by hand and two by the reset, so the pool is back at
  // four with none counted twice.
  EXPECT_EQ(dm::ObjectPool::CountPooled(*world->resources().Load("Topping/Top/2")), 4);
}

TEST_F(MachineTest, AReusedToppingDropsFromRest) {
  // Cleared while it still moved (a drink is reset whatever its toppings were doing), a pooled topping
  // must not fly off with that speed when it is dropped again.
  machine->SimulateSpawnTopping(3, eTypeTopping::Bottom);
  machine->StopSimulateSpawnTopping();
  engine::GameObject& first = *machine->listTopping.front();
  RunFrames(5);
  // Puts the topping in the state of a finished drink: it still has speed, but its body is out of
  // the simulation.
  first.GetComponent<engine::Rigidbody2D>()->SetVelocity({-5.0f, 2.0f});
  first.GetComponent<engine::Rigidbody2D>()->SetSimulated(false);
  machine->ResetAllTopping();
  // Three copies are idle when the recycled one joins them at the end, so the fourth drop is the
  // one that hands it out.
  for (int i = 0; i < 4; ++i) {  // every idle copy of the pool, the recycled one last
    machine->SimulateSpawnTopping(3, eTypeTopping::Bottom);
    machine->StopSimulateSpawnTopping();
  }
  ASSERT_EQ(machine->listTopping.back().Get(), &first) << "the pool handed the recycled copy out again";
  // One step is enough for a leftover speed to show. Gravity acts on y alone, so any sideways
  // speed would come from the earlier use.
  Step();
  const glm::vec2 speed = first.GetComponent<engine::Rigidbody2D>()->velocity();
  EXPECT_NEAR(speed.x, 0.0f, 1e-4f);
  EXPECT_LE(speed.y, 0.0f) << "only gravity moves it";
}

TEST_F(MachineTest, MissingToppingTemplateDropsNothingAndSaysSoOncePerPath) {
  // Has to exist before the first press, because the messages are logged during the presses.
  engine::log::ScopedLogCapture capture;
  EXPECT_EQ(Hold(9, eTypeTopping::Bottom, 1.2), 0u);  // three tries
  EXPECT_EQ(Hold(9, eTypeTopping::Bottom, 0.0), 0u);
  EXPECT_EQ(Hold(8, eTypeTopping::Top, 0.0), 0u);
  std::vector<std::string> missing;
  for (const engine::log::CapturedLine& line : capture.Lines()) {
    if (line.module == "drink" && line.message.find("topping template") != std::string::npos) {
      missing.push_back(line.message);
    }
  }
  // Five tries failed, three and one for the first path and one for the second, yet there are two
  // messages: the report is made once per path, even across separate presses.
  ASSERT_EQ(missing.size(), 2u);
  EXPECT_NE(missing[0].find("'Topping/Bottom/9'"), std::string::npos);
  EXPECT_NE(missing[1].find("'Topping/Top/8'"), std::string::npos);
}

TEST_F(MachineTest, CoveringAnEmptyCupReportsTheCoverThenTheEndOfTheShakeToTheRun) {
  StagedRun& run = world->CreateObject("Run").AddComponent<StagedRun>();
  engine::GameObject& glass = world->CreateObject("Cup");
  auto& body = glass.AddComponent<engine::Rigidbody2D>();
  body.SetBodyType(engine::RigidbodyType2D::Kinematic);
  // This cup has no lid, and the cover still has to go through to the end of the shake.
  dm::Cup& cup = glass.AddComponent<dm::Cup>();
  cup.maxCountShake = 2;
  run.cup = cup;
  run.machine = *machine;
  machine->cup = cup;
  run.fluidHolder = world->CreateObject("Inner").AddComponent<dm::FluidHolder>();
  // The frame starts the new components before the cover uses them.
  RunFrames(1);
  machine->Cover();
  // The wait returns the number of frames it ran, so staying below 600 means the shake ended
  // within ten seconds and the wait did not simply give up.
  EXPECT_LT(RunUntil([&] { return run.shakes > 0; }), 60 * 10);
  EXPECT_EQ(run.covers, 1);
  EXPECT_EQ(run.shakes, 1);
  EXPECT_FALSE(run.mixedColour) << "a machine without a spout mixes nothing";
  EXPECT_FALSE(cup.isShaked);
}

// The cover hands its steps to the cup's lid tween and shake; tearing any of the three down on the way
// (replay, skip or home in the middle of a cover) must leave nothing to run on a dead object.
TEST_F(MachineTest, DestroyedMidCoverOrMidShakeNothingRunsOnTheDeadObject) {
  // The level object carries the run that receives the reports, so destroying it removes the
  // receiver, while the other two remove those who send.
  enum class Victim { Machine, Cup, Level };
  struct Case {
    const char* label;
    Victim victim;
    int framesBeforeDestroy;  // 10: the lid is sliding; 40: the cup is shaking
  };
  const Case cases[] = {
      {"machine mid-cover", Victim::Machine, 10}, {"machine mid-shake", Victim::Machine, 40},
      {"cup mid-cover", Victim::Cup, 10},         {"cup mid-shake", Victim::Cup, 40},
      {"level mid-cover", Victim::Level, 10},     {"level mid-shake", Victim::Level, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    engine::GameObject& level = world->CreateObject("Level");
    StagedRun& run = level.AddComponent<StagedRun>();
    engine::GameObject& glass = world->CreateObject("Cup");
    glass.AddComponent<engine::Rigidbody2D>().SetBodyType(engine::RigidbodyType2D::Kinematic);
    dm::Cup& cup = glass.AddComponent<dm::Cup>();
    engine::GameObject& lid = world->CreateObject("Lid", &glass.transform());
    cup.cupLidObj = lid;
    cup.cupHeadRend = world->CreateObject("Head", &lid.transform()).AddComponent<engine::SpriteRenderer>();
    run.cup = cup;
    run.machine = *machine;
    machine->cup = cup;
    // The holder's object is a child of the cup, so destroying the cup takes the holder away as
    // well.
    run.fluidHolder = world->CreateObject("Inner", &glass.transform()).AddComponent<dm::FluidHolder>();
    RunFrames(1);

    machine->Cover();
    RunFrames(c.framesBeforeDestroy);
    // Confirms that the frame counts still hit the intended phase before anything is destroyed.
    EXPECT_EQ(cup.isShaked, c.framesBeforeDestroy > 30);
    // The order matters: the machine is at index 0 because it is kept for the next case if it
    // survives, while the clean-up loop starts at index 1.
    const engine::Ref<engine::GameObject> staged[] = {machine->gameObject(), glass, level};
    switch (c.victim) {
      case Victim::Machine:
        world->DestroyImmediate(machine->gameObject());
        break;
      case Victim::Cup:
        world->DestroyImmediate(glass);
        break;
      case Victim::Level:
        world->DestroyImmediate(level);
        break;
    }
    // Three seconds are long enough for a cover and shake that were not stopped to reach their
    // last step.
    RunFrames(60 * 3);
    // A level torn down takes the run with it; the cover's last step then finds no run to report to.
    if (c.victim != Victim::Level) {
      EXPECT_EQ(run.shakes, 0) << "the cover's last step ran without its machine or cup";
    }
    for (std::size_t i = 1; i < std::size(staged); ++i) {
      // The handle gives null for the victim, so nothing is destroyed twice.
      if (engine::GameObject* object = staged[i].Get()) world->DestroyImmediate(*object);
    }
    // If the machine was the victim, the fixture's pointer dangles until it is set up again.
    if (!staged[0]) SetUp();  // a fresh machine for the next case
  }
}

}  // namespace
}  // namespace drink_test
