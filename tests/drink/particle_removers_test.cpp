/*
 * Drops toppings and liquid particles onto trigger boxes that carry a remover component, runs 60
 * frames and checks what is gone. The fixture shares one machine with the StagedRun that links to
 * it. DropTopping enters the new topping in machine.listTopping, so its removal shows up as a
 * shorter list. A topping that misses the area, or one that lands on the other kind of area,
 * serves as the control.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/game/game_manager.h"
#include "drink/machine.h"
#include "drink/particle_removers.h"
#include "drink/topping.h"
#include "drink_fixture.h"
#include "staged_run.h"

namespace drink_test {
namespace {

/// A remover area below a drop point, with the machine that drops toppings.
class ParticleRemovers : public DrinkTest {
 protected:
  // Members are initialised before this body runs, so machine is already bound here although it is
  // declared further down.
  ParticleRemovers() { world->CreateObject("run").AddComponent<StagedRun>().machine = machine; }

  template <class Remover>
  void PlaceRemover(glm::vec2 at = {0.0f, -3.0f}) {
    Box(at, {4.0f, 1.0f}, true, dm::GameLayers::kTriggers).gameObject().template AddComponent<Remover>();
  }

  /// A pooled topping dropped by the machine at `x`, falling onto the area.
  engine::GameObject& DropTopping(float x) {
    engine::GameObject* topping = dm::GameManager::InstantiateTemplate("Topping/Bottom/1");
    EXPECT_NE(topping, nullptr);
    topping->transform().SetPosition({x, 0.0f, 0.0f});
    topping->GetComponent<dm::Topping>()->OnStart(1);
    machine.listTopping.emplace_back(*topping);
    return *topping;
  }

  dm::Machine& machine = world->CreateObject("machine").AddComponent<dm::Machine>();
};

TEST_F(ParticleRemovers, DeleteAreaRecyclesAFallenToppingAndTheMachineForgetsIt) {
  PlaceRemover<dm::DeleteParticles>();
  engine::GameObject& fallen = DropTopping(0.0f);
  engine::GameObject& kept = DropTopping(10.0f);  // falls beside the area
  // Taken before the frames run, because the topping may be destroyed or merely switched off; the
  // check below accepts either.
  const engine::Ref<engine::GameObject> fallenRef(fallen);
  RunFrames(60);
  ASSERT_EQ(machine.listTopping.size(), 1u);
  EXPECT_EQ(machine.listTopping[0].Get(), &kept);
  EXPECT_TRUE(!fallenRef || !fallenRef->activeInHierarchy());
  EXPECT_TRUE(kept.activeInHierarchy());
}

TEST_F(ParticleRemovers, BothAreasSwitchOffFallingParticlesOnlyTheDeleteAreaTakesToppings) {
  PlaceRemover<dm::DestroyParticle>({-5.0f, -3.0f});
  PlaceRemover<dm::DeleteParticles>({5.0f, -3.0f});
  struct Fall {
    float x;
    bool deletes;
  };
  for (const Fall fall : {Fall{-5.0f, false}, Fall{5.0f, true}}) {
    SCOPED_TRACE(fall.deletes ? "delete area" : "destroy area");
    // The destroy area leaves its topping in the list, so without this the second pass would start
    // with one entry too many.
    machine.listTopping.clear();
    // The offsets keep the two bodies 1.6 apart but over the same 4-wide box: at -5 the particle
    // falls at -4.2 and the topping at -5.8, inside -7 to -3.
    dm::MetaballParticleClass& particle = Particle({fall.x + 0.8f, 0.0f});
    BodyOf(particle).SetGravityScale(1.0f);
    engine::GameObject& topping = DropTopping(fall.x - 0.8f);
    const engine::Ref<engine::GameObject> toppingRef(topping);
    RunFrames(60);
    EXPECT_FALSE(particle.Active());
    EXPECT_FALSE(particle.gameObject().activeSelf());
    EXPECT_EQ(machine.listTopping.size(), fall.deletes ? 0u : 1u);
    EXPECT_EQ(toppingRef && toppingRef->activeInHierarchy(), !fall.deletes);
  }
}

}  // namespace
}  // namespace drink_test
