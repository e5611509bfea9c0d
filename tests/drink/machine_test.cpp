#include "drink/machine.h"

#include <vector>

#include "core/level/ingame_manager.h"
#include "core/progress/user_config.h"
#include "core/services/object_pool.h"
#include "drink/cup.h"
#include "drink/fluid_holder.h"
#include "drink_fixture.h"

namespace drink_test {
namespace {

using dm::eTypeTopping;
using dm::Machine;

class MachineTest : public DrinkTest {
 protected:
  void SetUp() override {
    dm::UserConfig::Instance().Init();
    engine::GameObject& body = world->CreateObject("Machine");
    machine = &body.AddComponent<Machine>();
    engine::GameObject& pivot = world->CreateObject("Pivot");
    pivot.transform().SetPosition({0.5f, 2.0f, 0.0f});
    machine->pivotSpawn = pivot.transform();
    machine->toppingTopTF = world->CreateObject("Tops").transform();
    machine->toppingBottomTF = world->CreateObject("Bottoms").transform();
    for (const char* path : {"Topping/Top/2", "Topping/Bottom/3"}) {
      dm::ObjectPool::CreatePool(*world->resources().Load(path), 4);
    }
  }
  // Presses a topping button for `seconds` of frames and releases it; returns how many dropped.
  std::size_t Hold(int id, eTypeTopping type, double seconds) {
    const std::size_t before = machine->listTopping.size();
    machine->SimulateSpawnTopping(id, type);
    RunFrames(static_cast<int>(seconds * 60.0 + 0.5));
    machine->StopSimulateSpawnTopping();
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
  for (const Case& c : {Case{0.5f, 1.2, 3}, Case{0.5f, 0.0, 1}, Case{0.5f, 0.3, 1}, Case{0.25f, 1.1, 5}}) {
    machine->delaySpawnTopping = c.delay;
    EXPECT_EQ(Hold(2, eTypeTopping::Top, c.held), c.dropped) << "delay " << c.delay << " held " << c.held;
    machine->ResetAllTopping();
  }
}

TEST_F(MachineTest, ToppingsAppearAtThePivotUnderTheirKindsParent) {
  machine->SimulateSpawnTopping(2, eTypeTopping::Top);
  machine->StopSimulateSpawnTopping();
  machine->SimulateSpawnTopping(3, eTypeTopping::Bottom);
  machine->StopSimulateSpawnTopping();
  ASSERT_EQ(machine->listTopping.size(), 2u);
  const engine::GameObject& top = *machine->listTopping[0];
  const engine::GameObject& bottom = *machine->listTopping[1];
  EXPECT_EQ(top.transform().parent(), machine->toppingTopTF.Get());
  EXPECT_EQ(bottom.transform().parent(), machine->toppingBottomTF.Get());
  EXPECT_EQ(glm::vec2(top.transform().position()), glm::vec2(0.5f, 2.0f));
  EXPECT_EQ(top.GetComponent<dm::Topping>()->ID, 2);
  EXPECT_EQ(bottom.GetComponent<dm::Topping>()->ID, 3);
  EXPECT_TRUE(dm::ObjectPool::IsSpawned(top)) << "toppings come from the pool";
}

TEST_F(MachineTest, ResetRecyclesOnlyToppingsStillListed) {
  machine->delaySpawnTopping = 10.0f;
  for (int i = 0; i < 3; ++i) Hold(2, eTypeTopping::Top, 0.0);
  ASSERT_EQ(machine->listTopping.size(), 3u);
  // One fell out of the cup: the removal area took it back and the machine forgot it.
  engine::GameObject& fallen = *machine->listTopping[1];
  machine->RemoveTopping(fallen);
  dm::ObjectPool::Recycle(fallen);
  const engine::Ref<engine::GameObject> kept = machine->listTopping[0];
  machine->ResetAllTopping();
  EXPECT_TRUE(machine->listTopping.empty());
  EXPECT_FALSE(kept->activeSelf());
  EXPECT_FALSE(dm::ObjectPool::IsSpawned(*kept));
  EXPECT_EQ(dm::ObjectPool::CountPooled(*world->resources().Load("Topping/Top/2")), 4);
}

TEST_F(MachineTest, AReusedToppingDropsFromRest) {
  // Cleared while it still moved (a drink is reset whatever its toppings were doing), a pooled topping
  // must not fly off with that speed when it is dropped again.
  machine->SimulateSpawnTopping(3, eTypeTopping::Bottom);
  machine->StopSimulateSpawnTopping();
  engine::GameObject& first = *machine->listTopping.front();
  RunFrames(5);
  first.GetComponent<engine::Rigidbody2D>()->SetVelocity({-5.0f, 2.0f});
  first.GetComponent<engine::Rigidbody2D>()->SetSimulated(false);
  machine->ResetAllTopping();
  for (int i = 0; i < 4; ++i) {  // every idle copy of the pool, the recycled one last
    machine->SimulateSpawnTopping(3, eTypeTopping::Bottom);
    machine->StopSimulateSpawnTopping();
  }
  ASSERT_EQ(machine->listTopping.back().Get(), &first) << "the pool handed the recycled copy out again";
  Step();
  const glm::vec2 speed = first.GetComponent<engine::Rigidbody2D>()->velocity();
  EXPECT_NEAR(speed.x, 0.0f, 1e-4f);
  EXPECT_LE(speed.y, 0.0f) << "only gravity moves it";
}

TEST_F(MachineTest, MissingToppingTemplateDropsNothing) {
  EXPECT_EQ(Hold(9, eTypeTopping::Bottom, 0.6), 0u);
}

TEST_F(MachineTest, CoveringAnEmptyCupStillRunsTheWholeSequence) {
  dm::IngameManager& ingame = dm::IngameManager::GetOrCreate();
  engine::GameObject& glass = world->CreateObject("Cup");
  auto& body = glass.AddComponent<engine::Rigidbody2D>();
  body.SetBodyType(engine::RigidbodyType2D::Kinematic);
  dm::Cup& cup = glass.AddComponent<dm::Cup>();
  cup.maxCountShake = 2;
  ingame.cup = cup;
  ingame.machine = *machine;
  machine->cup = cup;
  ingame.fluidHolder = world->CreateObject("Inner").AddComponent<dm::FluidHolder>();
  ingame.result = -1.0f;
  bool scored = false;
  ingame.onDrinkScored = [&scored](float) { scored = true; };
  RunFrames(1);
  machine->Cover();
  EXPECT_LT(RunUntil([&] { return scored; }), 60 * 10);
  EXPECT_FLOAT_EQ(ingame.result, dm::FluidHolder::kShortWaterScore) << "no liquid, no toppings asked";
  EXPECT_FALSE(cup.isShaked);
}

}  // namespace
}  // namespace drink_test
