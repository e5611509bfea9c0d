/*
 * Checks when particles leave a spawner, with what velocity, ID and colour, and when emission must
 * refuse or stop. There are three ways to emit: the pour started by SimulateSpawnWater, the timed
 * emission of Spawn with a position, and the instant Spawn that fills slots within the call. The
 * pour and the timed emission share one busy state, seen through IsSpawning, so the pour does
 * nothing while either runs. At the default pace a particle leaves at frame 0 and then every third
 * frame, and most of the expected counts follow from that. The pool is built on the first
 * emission, so settings such as DropCount are assigned before it.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/log_capture.h"
#include "engine/fx/fx_drawer.h"
#include "engine/fx/trail_renderer.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/sprite_renderer.h"
#include "fluid_fixture.h"

namespace fluid_test {
namespace {

using dm::Fluxon_Spawner;
using dm::MetaballParticleClass;

class FluxonEmission : public FluidTest {
 protected:
  /// Particles that became active since the last call, in slot order.
  std::vector<MetaballParticleClass*> NewlyActive(const Fluxon_Spawner& spawner) {
    // A particle counts as new only the first time it is found active; one that is freed and
    // poured again is not reported twice. Activity is tested before the insert, so a particle
    // still waiting in the pool is not marked as seen too early.
    std::vector<MetaballParticleClass*> fresh;
    for (MetaballParticleClass* particle : Particles(spawner)) {
      if (particle->Active() && seen.insert(particle).second) fresh.push_back(particle);
    }
    return fresh;
  }
  std::set<const MetaballParticleClass*> seen;
};

// A rotation of the spawner about z and the launch velocity it must give.
struct PourCase {
  float spawnerDegrees;
  glm::vec2 launch;
};

class FluxonPourDirection : public FluxonEmission, public ::testing::WithParamInterface<PourCase> {};

TEST_P(FluxonPourDirection, TwentyPerSecondEachLeavingTheSpawnerAlongItsDownAxis) {
  Fluxon_Spawner& spawner = MakeSpawner({0.0f, 50.0f});
  spawner.transform().SetEulerAngles({0.0f, 0.0f, GetParam().spawnerDegrees});
  spawner.ChangeColor(7, {1.0f, 0.0f, 0.0f, 1.0f});
  spawner.SimulateSpawnWater();
  ASSERT_EQ(spawner.DropsUsed, 1) << "the first particle leaves at once";

  int emitted = 0;
  // Frame 0 runs no world step, so it examines the particle that SimulateSpawnWater emitted inside
  // the call. Looking after every single frame catches each particle before physics moves it.
  for (int frame = 0; frame <= 120; ++frame) {
    if (frame > 0) world->Frame(kFrame);
    for (MetaballParticleClass* particle : NewlyActive(spawner)) {
      ++emitted;
      // No physics step has run since it was emitted: it sits on the spout with its launch velocity.
      EXPECT_NEAR(particle->rb()->velocity().x, GetParam().launch.x, 1e-4f);
      EXPECT_NEAR(particle->rb()->velocity().y, GetParam().launch.y, 1e-4f);
      EXPECT_NEAR(particle->transform().position().y, 50.0f, 1e-4f);
      EXPECT_EQ(particle->ID, 7);
      EXPECT_EQ(particle->sr()->color(), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    }
    if (frame == 60) {
      // 60 frames / 3 frames per particle = 20, plus the one at frame 0. After 120 frames the same
      // sum gives 40 + 1 = 41.
      EXPECT_EQ(emitted, 21) << "one at once, then 20 in the first second";
    }
  }
  EXPECT_EQ(emitted, 41);
  EXPECT_EQ(spawner.DropsUsed, 41);
}

// Down is (0, -1). Turned by 90 degrees counterclockwise it becomes (1, 0), so the launch speed of
// 20 points along +x.
INSTANTIATE_TEST_SUITE_P(Rotations, FluxonPourDirection,
                         ::testing::Values(PourCase{0.0f, {0.0f, -20.0f}}, PourCase{90.0f, {20.0f, 0.0f}}));

TEST_F(FluxonEmission, ChangeColorDuringAPourOnlyReachesLaterParticles) {
  Fluxon_Spawner& spawner = MakeSpawner({0.0f, 50.0f});
  spawner.ChangeColor(1, {1.0f, 0.0f, 0.0f, 1.0f});
  spawner.SimulateSpawnWater();
  RunFrames(7);  // particles at frames 0, 3 and 6
  spawner.ChangeColor(2, {0.0f, 0.0f, 1.0f, 1.0f});
  // Six more frames reach frame 13 and add the particles of frames 9 and 12, hence three with ID 1
  // and two with ID 2. The list comes in slot order, which matches pour order because nothing has
  // been freed.
  RunFrames(6);
  std::vector<int> ids;
  for (const MetaballParticleClass* particle : Particles(spawner)) {
    if (!particle->Active()) continue;
    ids.push_back(particle->ID);
    EXPECT_EQ(particle->sr()->color().b, particle->ID == 2 ? 1.0f : 0.0f);
  }
  EXPECT_EQ(ids, (std::vector<int>{1, 1, 1, 2, 2}));
}

// The trail is drawn with the particle into the liquid's image, so it must be drawn at all and carry the
// colour that particle was poured in, not the pool's first colour; TrailStartSize 0 switches it off.
TEST_F(FluxonEmission, TrailsAreDrawnInThePouredColourUnlessSwitchedOff) {
  struct Case {
    float trailStartSize;
    bool drawn;
  };
  for (const Case& c : {Case{0.4f, true}, Case{0.0f, false}}) {
    FreshWorld();
    // The particles of the last world are gone and new ones may get the same addresses, which the
    // set would take for particles already seen.
    seen.clear();
    Fluxon_Spawner& spawner = MakeSpawner({0.0f, 50.0f});
    spawner.TrailStartSize = c.trailStartSize;
    spawner.ChangeColor(1, {1.0f, 0.0f, 0.0f, 1.0f});
    spawner.SimulateSpawnWater();
    RunFrames(4);
    spawner.ChangeColor(2, {0.0f, 0.0f, 1.0f, 1.0f});
    // Ten frames in all give particles at frames 0, 3, 6 and 9: two poured in the first colour and
    // two in the second. That is why at least four must have been checked, so that neither colour
    // is skipped unnoticed.
    RunFrames(6);
    int checked = 0;
    for (MetaballParticleClass* particle : NewlyActive(spawner)) {
      const engine::TrailRenderer* trail = particle->tr();
      ASSERT_NE(trail, nullptr);
      const auto* drawer = particle->gameObject().GetComponent<engine::FxDrawer<engine::TrailRenderer>>();
      ASSERT_NE(drawer, nullptr) << "nothing draws the trail";
      EXPECT_EQ(trail->enabled(), c.drawn);
      EXPECT_EQ(trail->startColor, particle->sr()->color()) << "particle " << particle->ID;
      EXPECT_EQ(trail->endColor, particle->sr()->color()) << "particle " << particle->ID;
      ++checked;
    }
    EXPECT_GE(checked, 4);
  }
}

TEST_F(FluxonEmission, StopBetweenTwoParticlesEmitsNothingMore) {
  Fluxon_Spawner& spawner = MakeSpawner({0.0f, 50.0f});
  spawner.SimulateSpawnWater();
  RunFrames(4);  // the second particle left at frame 3
  ASSERT_EQ(spawner.DropsUsed, 2);
  // The third particle would be due at frame 6, so the stop falls into a running pause and must
  // cancel it.
  spawner.StopSimulateSpawnWater();
  EXPECT_FALSE(spawner.IsSpawning());
  RunFrames(30);
  EXPECT_EQ(spawner.DropsUsed, 2);
  EXPECT_EQ(CountActive(spawner), 2) << "stopping leaves emitted particles alone";
}

TEST_F(FluxonEmission, SecondPourWhileOneRunsStartsNothingAndStopStillEndsTheFirst) {
  Fluxon_Spawner& spawner = MakeSpawner({0.0f, 50.0f});
  spawner.SimulateSpawnWater();
  RunFrames(1);
  spawner.SimulateSpawnWater();
  EXPECT_EQ(spawner.DropsUsed, 1) << "a second stream would have emitted at once";
  RunFrames(5);
  EXPECT_EQ(spawner.DropsUsed, 3) << "one stream: frames 0, 3 and 6";
  spawner.StopSimulateSpawnWater();
  // A stream left running would emit four more in these twelve frames, at frames 9, 12, 15 and 18.
  RunFrames(12);
  EXPECT_EQ(spawner.DropsUsed, 3);
}

TEST_F(FluxonEmission, FillerSpawnerOnlyLogsTheError) {
  Fluxon_Spawner& spawner = MakeSpawner();
  spawner.FluxonEmissionType = Fluxon_Spawner::EmissionType::FillerCollider;
  engine::log::ScopedLogCapture log;
  spawner.SimulateSpawnWater();
  spawner.Spawn(10, glm::vec3(0.0f));
  RunFrames(10);
  // One line for each of the two refused calls; the ten frames after them add none.
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_TRUE(
      log.Contains(engine::log::Level::Error,
                   "You're trying spawn particles in a Filler type. You should create a water spawner "
                   "instead"));
  EXPECT_FALSE(spawner.IsSpawning());
  EXPECT_EQ(spawner.AllBallsCount(), 0) << "nothing is built either";
}

TEST_F(FluxonEmission, ExhaustedPoolNeverStallsAndResumesWithTheFirstFreedParticle) {
  Fluxon_Spawner& spawner = MakeSpawner({0.0f, 50.0f});
  spawner.DropCount = 5;
  spawner.LifeTime = 0.0f;  // unlimited: only we free them
  spawner.SimulateSpawnWater();
  // Five particles are out by frame 12, so for the rest of the second the pour waits on an empty
  // pool while still counting as spawning.
  RunFrames(60);
  ASSERT_EQ(CountActive(spawner), 5);
  EXPECT_TRUE(spawner.IsSpawning());
  const double before = world->time().time;
  RunFrames(30);  // a stalling pour would never give the frames back
  EXPECT_NEAR(world->time().time - before, 0.5, 1e-6);

  spawner.ParticleAt(2)->SetActive(false);
  // Switching a particle off gives its drop back at once. The waiting pour then takes the slot in
  // the very next frame instead of sitting out another pause.
  EXPECT_EQ(spawner.DropsUsed, 4);
  RunFrames(1);
  EXPECT_TRUE(spawner.ParticleAt(2)->Active());
  EXPECT_EQ(spawner.DropsUsed, 5);
}

TEST_F(FluxonEmission, PauseBelowAMillisecondEmitsOneParticlePerFrame) {
  Fluxon_Spawner& spawner = MakeSpawner({0.0f, 50.0f});
  // Taken literally, a 0.5 ms pause would mean about 33 particles in a frame of 16.7 ms. The pour
  // still emits one per frame, on top of the one from the call.
  spawner.DelayBetweenParticles = 0.0005f;
  spawner.SimulateSpawnWater();
  for (int frame = 1; frame <= 10; ++frame) {
    world->Frame(kFrame);
    EXPECT_EQ(spawner.DropsUsed, 1 + frame);
  }
}

TEST_F(FluxonEmission, LifetimeZeroMeansUnlimitedForPourAndTimedEmission) {
  Fluxon_Spawner& spawner = MakeSpawner({0.0f, 50.0f});
  spawner.LifeTime = 0.0f;
  spawner.SimulateSpawnWater();
  // Stopping right away limits the pour to its immediate particle, so the two active ones are one
  // from each kind of emission.
  spawner.StopSimulateSpawnWater();
  spawner.Spawn(1, glm::vec3(0.0f));
  RunFrames(1);
  ASSERT_EQ(CountActive(spawner), 2);
  for (const MetaballParticleClass* particle : Particles(spawner)) {
    if (particle->Active()) {
      // A spawner LifeTime of 0 reaches the particle as -1, not as 0.
      EXPECT_EQ(particle->LifeTime, -1.0f);
    }
  }
}

TEST_F(FluxonEmission, TimedEmissionWithoutLoopRaisesStartEachParticleAndEndOnce) {
  Fluxon_Spawner& spawner = MakeSpawner({0.0f, 50.0f});
  spawner.DropCount = 6;
  spawner.Loop = false;
  spawner.LifeTime = 0.0f;
  spawner.DelayBetweenParticles = 0.0005f;
  std::vector<std::string> events;
  spawner.OnSpawnerAboutStart.AddListener(spawner, [&](engine::GameObject* self, engine::GameObject* second) {
    // The start event carries no particle, so its second argument is null. Any deviation is
    // recorded under a different text and shows up in the comparison of the whole sequence.
    events.push_back(self == &spawner.gameObject() && second == nullptr ? "start" : "start?");
  });
  spawner.OnSpawnerEmitingParticle.AddListener(spawner, [&](engine::GameObject*,
                                                            engine::GameObject* particle) {
    // The particle must already be active when listeners hear of it.
    events.push_back(particle->GetComponent<MetaballParticleClass>()->Active() ? "particle" : "particle?");
  });
  spawner.OnSpawnerAboutEnd.AddListener(
      spawner, [&](engine::GameObject*, engine::GameObject*) { events.push_back("end"); });
  spawner.Spawn(6, glm::vec3(0.0f));
  RunFrames(20);
  std::vector<std::string> expected{"start"};
  expected.insert(expected.end(), 6, "particle");
  expected.push_back("end");
  EXPECT_EQ(events, expected);
  EXPECT_TRUE(spawner.IsSpawning()) << "a finished timed emission keeps the spawner busy";
  spawner.SimulateSpawnWater();
  EXPECT_EQ(spawner.DropsUsed, 6) << "so the player's pour refuses to start";
}

TEST_F(FluxonEmission, InstantEmissionActivatesTheFirstFreeParticlesInOneCall) {
  Fluxon_Spawner& spawner = MakeSpawner({0.0f, 50.0f});
  spawner.DelayBetweenParticles = 0.0f;
  spawner.Loop = false;
  spawner.Spawn(10);
  // No frame has run: a pause of 0 makes Spawn activate all ten before it returns. They get
  // initSpeed unchanged, and DropsUsed stays 0, unlike in the pour and the timed emission.
  EXPECT_EQ(CountActive(spawner), 10);
  for (std::size_t slot = 0; slot < 10; ++slot) {
    EXPECT_TRUE(spawner.ParticleAt(slot)->Active());
    EXPECT_EQ(spawner.ParticleAt(slot)->rb()->velocity(), spawner.initSpeed);
  }
  EXPECT_EQ(spawner.DropsUsed, 0) << "the instant emission does not count";
}

TEST_F(FluxonEmission, SimulateOnAwakeStartsATimedEmissionAfterAQuarterSecond) {
  Fluxon_Spawner& spawner = MakeSpawner({0.0f, 50.0f});
  // MakeSpawner switched this off; the spawner's start has not run yet, so setting it here still
  // takes effect.
  spawner.SimulateOnAwake = true;
  // 14 frames are 0.233 s, just short of the quarter second; three more make 0.283 s, enough for
  // the first particle but not for a second.
  RunFrames(14);
  EXPECT_EQ(CountActive(spawner), 0);
  RunFrames(3);
  EXPECT_TRUE(spawner.IsSpawning());
  EXPECT_EQ(CountActive(spawner), 1);
  const int before = spawner.DropsUsed;
  spawner.SimulateSpawnWater();
  EXPECT_EQ(spawner.DropsUsed, before) << "the pour refuses while the timed emission runs";
}

}  // namespace
}  // namespace fluid_test
