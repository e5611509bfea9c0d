/*
 * Runs particles made by a spawner through whole simulated frames and checks what becomes of their
 * lifetime, speed, colour, frozen body, scale and contacts. A test gets its particle from slot 0
 * of a spawner, through the fixture's helpers or by setting the slots up itself, changes some
 * state, advances with RunFrames and reads the result. Frames count as 1/60 s, so frame counts
 * stand for durations. Colour tests switch gravity off and give both particles one velocity, which
 * keeps their distance steady while they move.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/sprite_renderer.h"
#include "fluid_fixture.h"

namespace fluid_test {
namespace {

using dm::Fluxon_Spawner;
using dm::MetaballParticleClass;

// Red and blue differ fully in two channels, so one blend step of 0.045 from red reads directly as
// (0.955, 0, 0.045).
const glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 kBlue{0.0f, 0.0f, 1.0f, 1.0f};

class MetaballParticle : public FluidTest {
 protected:
  /// One particle poured from a spawner high above everything; the pour is stopped at once.
  MetaballParticleClass& PourOne(Fluxon_Spawner& spawner) {
    // The particle exists as soon as this call returns: slot 0 is read with no frame run in
    // between, and stopping the pour leaves it alive.
    spawner.SimulateSpawnWater();
    spawner.StopSimulateSpawnWater();
    return *spawner.ParticleAt(0);
  }
  /// A spawner of one particle launched sideways by the instant emission.
  MetaballParticleClass& Drifting(glm::vec2 at, const glm::vec4& color, bool blending, glm::vec2 velocity) {
    Fluxon_Spawner& spawner = MakeSpawner(at, blending ? "blending" : "plain");
    // With a single drop, slot 0 is the launched particle. The settings go in before SpawnAll so
    // that the emission runs with them.
    spawner.DropCount = 1;
    spawner.DelayBetweenParticles = 0.0f;
    // A negative lifetime never runs out, so the particle cannot vanish during a long colour test.
    spawner.LifeTime = -1.0f;
    spawner.initSpeed = velocity;
    spawner.FillColor = color;
    spawner.Blending = blending;
    spawner.SpawnAll();
    return *spawner.ParticleAt(0);
  }
};

TEST_F(MetaballParticle, LifetimeEndsAFrameAfterItRunsOutAndFreesADrop) {
  Fluxon_Spawner& spawner = MakeSpawner({0.0f, 500.0f});
  MetaballParticleClass& particle = PourOne(spawner);
  ASSERT_EQ(particle.LifeTime, 5.0f);
  ASSERT_EQ(spawner.DropsUsed, 1);
  RunFrames(300);  // 5 s of frames
  EXPECT_TRUE(particle.Active());
  // The checks at 300 and 302 frames bracket the switch-off without fixing which of the two extra
  // frames performs it.
  RunFrames(2);
  EXPECT_FALSE(particle.Active());
  EXPECT_FALSE(particle.gameObject().activeSelf());
  EXPECT_EQ(spawner.DropsUsed, 0);
}

struct AgelessCase {
  const char* name;
  Fluxon_Spawner::EmissionType type;
  float lifeTime;
};

// Each case would end early if its rule failed: the shape-filling one has 0.5 s, or 30 frames, to
// live and is watched for 180.
class MetaballParticleAgeless : public MetaballParticle, public ::testing::WithParamInterface<AgelessCase> {};

TEST_P(MetaballParticleAgeless, NeverSwitchesItselfOff) {
  Fluxon_Spawner& spawner = MakeSpawner({0.0f, 500.0f});
  spawner.FluxonEmissionType = GetParam().type;
  spawner.SetupParticles(false);
  MetaballParticleClass& particle = *spawner.ParticleAt(0);
  // Written on the particle itself, after SetupParticles and before activation, so this value is
  // the one in force when it starts.
  particle.LifeTime = GetParam().lifeTime;
  particle.SetActive(true);
  RunFrames(180);
  EXPECT_TRUE(particle.Active());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MetaballParticleAgeless,
    ::testing::Values(AgelessCase{"NegativeLifeTime", Fluxon_Spawner::EmissionType::ParticleSystem, -1.0f},
                      AgelessCase{"ShapeFilling", Fluxon_Spawner::EmissionType::FillerCollider, 0.5f}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(MetaballParticle, SpeedBeyondTheLimitsIsPulledBackOnTheNextFrame) {
  Fluxon_Spawner& spawner = MakeSpawner({0.0f, 500.0f});
  MetaballParticleClass& particle = PourOne(spawner);
  particle.rb()->SetVelocity({400.0f, -500.0f});
  RunFrames(1);
  // Each axis is limited on its own. Shortening the whole vector would have kept the 4:5 ratio of
  // the components instead of giving two equal ones.
  EXPECT_EQ(particle.rb()->velocity(), glm::vec2(300.0f, -300.0f));
}

TEST_F(MetaballParticle, MovingParticleBlendsFourAndAHalfPercentEverySeventhFrame) {
  physics->SetGravity({0.0f, 0.0f});
  MetaballParticleClass& red = Drifting({0.0f, 0.0f}, kRed, true, {0.5f, 0.0f});
  const MetaballParticleClass& blue = Drifting({1.5f, 0.0f}, kBlue, false, {0.5f, 0.0f});
  RunFrames(6);
  EXPECT_EQ(red.sr()->color(), kRed) << "six frames of breath first";
  RunFrames(1);
  const glm::vec4 once = kRed + (kBlue - kRed) * 0.045f;
  EXPECT_EQ(red.sr()->color(), once);
  EXPECT_EQ(blue.sr()->color(), kBlue) << "its spawner does not blend, so it keeps its colour";
  RunFrames(7);
  // The second step starts from the already blended colour: red goes 1, 0.955, 0.912025 and blue
  // goes 0, 0.045, 0.087975.
  EXPECT_EQ(red.sr()->color(), once + (kBlue - once) * 0.045f);
}

TEST_F(MetaballParticle, NeighbourOfABlendingSpawnerMovesTowardsTheNewColourToo) {
  physics->SetGravity({0.0f, 0.0f});
  MetaballParticleClass& red = Drifting({0.0f, 0.0f}, kRed, true, {0.5f, 0.0f});
  MetaballParticleClass& blue = Drifting({1.5f, 0.0f}, kBlue, true, {0.5f, 0.0f});
  blue.BlendingColor = false;  // only the red one queries; the blue one follows through its spawner
  RunFrames(7);
  const glm::vec4 redNow = kRed + (kBlue - kRed) * 0.045f;
  EXPECT_EQ(red.sr()->color(), redNow);
  // The blue particle moves towards red's updated colour, not its original one, so the order
  // matters: its red channel becomes 0.045 * 0.045 = 0.002025, where pure red would give 0.045.
  EXPECT_EQ(blue.sr()->color(), kBlue + (redNow - kBlue) * 0.045f);
}

struct StillCase {
  const char* name;
  glm::vec4 neighbour;
  glm::vec2 velocity;
};

class MetaballParticleNoBlend : public MetaballParticle, public ::testing::WithParamInterface<StillCase> {};

TEST_P(MetaballParticleNoBlend, ColourStaysOverManyBlendRounds) {
  physics->SetGravity({0.0f, 0.0f});
  MetaballParticleClass& red = Drifting({0.0f, 0.0f}, kRed, true, GetParam().velocity);
  Drifting({1.5f, 0.0f}, GetParam().neighbour, true, GetParam().velocity);
  // Sixty frames hold eight rounds of seven. Blending is on for both spawners, so lack of motion
  // or an equal neighbour colour is what must keep the red unchanged.
  RunFrames(60);
  EXPECT_EQ(red.sr()->color(), kRed);
}

INSTANTIATE_TEST_SUITE_P(Cases, MetaballParticleNoBlend,
                         ::testing::Values(StillCase{"Resting", kBlue, {0.0f, 0.0f}},
                                           StillCase{"SameColourNeighbour", kRed, {0.5f, 0.0f}}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(MetaballParticle, SwitchingOffAFrozenParticleFreesItsBody) {
  Fluxon_Spawner& spawner = MakeSpawner({0.0f, 500.0f});
  MetaballParticleClass& particle = PourOne(spawner);
  particle.SetFreeze(false);  // the flag is stored, the body freezes all the same
  EXPECT_EQ(particle.rb()->constraints(), engine::RigidbodyConstraints2D::FreezeAll);
  particle.SetHighDensity(true);
  // The flag reads true although false was stored above, so raising the density sets it again.
  EXPECT_TRUE(particle.GetFreeze());
  EXPECT_EQ(particle.rb()->angularDrag(), 25.0f);
  // A material is put on by hand so that its removal by SetActive(false) can be seen.
  particle.rb()->SetSharedMaterial(engine::PhysicsMaterial2D{0.9f, 0.5f});
  particle.SetActive(false);
  EXPECT_FALSE(particle.GetFreeze());
  EXPECT_EQ(particle.rb()->constraints(), engine::RigidbodyConstraints2D::None);
  EXPECT_FALSE(particle.rb()->sharedMaterial().has_value());
}

TEST_F(MetaballParticle, ShrinkingMovesTheScaleTowardsTheEndSizeFasterLateInLife) {
  Fluxon_Spawner& spawner = MakeSpawner({0.0f, 500.0f});
  spawner.ScaleDown = true;
  MetaballParticleClass& particle = PourOne(spawner);
  RunFrames(60);
  const float early = particle.transform().localScale().x;
  RunFrames(60);
  const float later = particle.transform().localScale().x;
  EXPECT_TRUE(particle.ScaleDownIsPerforming());
  EXPECT_LT(early, 0.45f);
  EXPECT_LT(later, early);
  EXPECT_GT(0.45f - early, 0.0f);
  // Compares the loss in each second: if the scale were 0.43 after the first, it would have to be
  // below 0.41 after the second.
  EXPECT_GT(early - later, 0.45f - early) << "the second second shrinks more than the first";
  EXPECT_EQ(particle.transform().localScale().z, 0.0f);
}

TEST_F(MetaballParticle, ContactIsForwardedToTheSpawnersCollisionEvent) {
  Box("floor", {0.0f, -0.5f}, {10.0f, 1.0f});
  Fluxon_Spawner& spawner = MakeSpawner({0.0f, 3.0f});
  std::vector<std::pair<engine::GameObject*, std::string>> touches;
  spawner.OnCollisionEnterList.AddListener(spawner,
                                           [&](engine::GameObject* particle, engine::GameObject* other) {
                                             touches.emplace_back(particle, other->Name());
                                           });
  // The listener is added before the pour so that the first contact is caught; later touches may
  // follow, hence the checks on the front entry.
  MetaballParticleClass& particle = PourOne(spawner);
  RunFrames(30);
  ASSERT_FALSE(touches.empty());
  EXPECT_EQ(touches.front().first, &particle.gameObject());
  EXPECT_EQ(touches.front().second, "floor");
}

// Touches between particles reach the spawner's event while it has a listener; without one the liquid
// keeps no record of them (contacts with anything else are forwarded either way: see above).
TEST_F(MetaballParticle, NeighbourTouchesAreKeptWhileTheCollisionEventHasAListener) {
  // Read as centres and full sizes, the boxes form an open cup 1.2 wide, from x -0.6 to 0.6, which
  // keeps the poured particles crowded together.
  Box("floor", {0.0f, -0.5f}, {1.2f, 1.0f});
  Box("left", {-1.1f, 1.0f}, {1.0f, 3.0f});
  Box("right", {1.1f, 1.0f}, {1.0f, 3.0f});
  Fluxon_Spawner& spawner = MakeSpawner({0.0f, 2.0f});
  spawner.SimulateSpawnWater();
  RunFrames(60);
  const auto* firstCircle = spawner.ParticleAt(0)->gameObject().GetComponent<engine::CircleCollider2D>();
  ASSERT_NE(firstCircle, nullptr);
  EXPECT_FALSE(firstCircle->neighbourTouchEvents()) << "nobody listens";

  int withParticles = 0;
  // Added in the middle of the pour on purpose: the circle checked above already exists, and its
  // flag must still turn on. Pouring goes on for another 60 frames to bring fresh touches.
  spawner.OnCollisionEnterList.AddListener(spawner, [&](engine::GameObject*, engine::GameObject* other) {
    // Contacts with the cup reach this listener too, so only objects carrying a particle component
    // are counted.
    if (other->GetComponent<MetaballParticleClass>()) ++withParticles;
  });
  RunFrames(60);
  spawner.StopSimulateSpawnWater();
  EXPECT_TRUE(firstCircle->neighbourTouchEvents());
  EXPECT_GT(withParticles, 0) << "particles poured onto others touch them";
}

}  // namespace
}  // namespace fluid_test
