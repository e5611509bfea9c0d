/*
 * Runs ParticleEffect inside a test world, frame by frame, and compares live counts, particle
 * state and appended geometry with values worked out by hand. A typical test fills in settings,
 * lets MakeEffect attach the component to a new object, starts it by Play, Emit or activation, and
 * moves time on with RunFrames. The frame counts rest on 60 frames making one second, so 6 frames
 * are 0.1 s. The fixture's object pointer names the newest object, and the tests that loop over
 * cases destroy that object before the next case replaces the pointer.
 */
#include "engine/fx/particle_effect.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/log_capture.h"
#include "support/allocation_counter.h"
#include "support/world_fixture.h"

namespace {
using engine::GameObject;
using engine::ParticleEffect;
using engine::ParticleSettings;
using engine::SpriteVertex;
using testing_support::kFrame;

constexpr float kFrameSeconds = static_cast<float>(kFrame);

// Plain settings for counting: long, fixed lives and no motion unless a test asks for it.
ParticleSettings Counting(int burstCount, std::size_t maxParticles = 64) {
  // Equal ends of the lifetime range take the random spread out, and 10 seconds outlasts the runs
  // of the tests that keep this value, so no particle there dies of age. The fields not set here
  // keep the defaults of ParticleSettings.
  ParticleSettings settings;
  settings.maxParticles = maxParticles;
  settings.burstCount = burstCount;
  settings.lifetime = {10.0f, 10.0f};
  return settings;
}

// Receives what AppendGeometry writes. Each live particle gives four vertices in a row, so
// particle i owns vertices 4 * i to 4 * i + 3; the paper test relies on that order.
struct Quads {
  std::vector<SpriteVertex> vertices;
  std::vector<std::uint32_t> indices;
};

// Starts from empty buffers on each call, because AppendGeometry adds to what is already there.
// The vertex count therefore belongs to this one effect and can be compared with AliveCount() * 4.
Quads GeometryOf(const ParticleEffect& effect) {
  Quads quads;
  effect.AppendGeometry(quads.vertices, quads.indices);
  return quads;
}

class ParticleTest : public testing_support::WorldTest {
 protected:
  // Each call puts a new object into the world and points the fixture at it. The world owns both
  // object and component, so the returned reference ends with DestroyImmediate or with the world.
  ParticleEffect& MakeEffect(const ParticleSettings& settings) {
    object = &world->CreateObject("effect");
    return object->AddComponent<ParticleEffect>(settings);
  }
  // Not owned. After DestroyImmediate it dangles until the next MakeEffect sets it again.
  GameObject* object = nullptr;
};

TEST_F(ParticleTest, BurstsEmitTheirCountOnScheduleUpToThePoolSize) {
  // The three counts are taken right after Play, 6 frames later (0.1 s) and 30 frames after Play
  // (0.5 s). With three bursts of 5 at 0.1 s intervals they read 5, 10 and 15; a pool of 12 cuts
  // the third burst to 2 particles. A delay of 0.3 s leaves the first two counts at 0.
  struct Case {
    const char* label;
    std::size_t maxParticles;
    int burstCount;
    int burstCycles;
    float burstInterval;
    float startDelay;
    std::size_t atPlay;
    std::size_t afterTenthSecond;
    std::size_t afterHalfSecond;
  };
  const Case cases[] = {
      {"one burst", 64, 10, 1, 0.1f, 0.0f, 10, 10, 10},
      {"pool caps the burst", 8, 10, 1, 0.1f, 0.0f, 8, 8, 8},
      {"three bursts", 64, 5, 3, 0.1f, 0.0f, 5, 10, 15},
      {"bursts fill the pool", 12, 5, 3, 0.1f, 0.0f, 5, 10, 12},
      {"delayed", 64, 7, 1, 0.1f, 0.3f, 0, 0, 7},
      {"no bursts", 64, 7, 0, 0.1f, 0.0f, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ParticleSettings settings = Counting(c.burstCount, c.maxParticles);
    settings.burstCycles = c.burstCycles;
    settings.burstInterval = c.burstInterval;
    settings.startDelay = c.startDelay;
    ParticleEffect& effect = MakeEffect(settings);
    RunFrames(1);
    effect.Play();
    // Read before another frame runs: without a start delay the first burst comes out inside Play
    // itself, not on the next update.
    EXPECT_EQ(effect.AliveCount(), c.atPlay) << c.label;
    RunFrames(6);
    EXPECT_EQ(effect.AliveCount(), c.afterTenthSecond) << c.label;
    RunFrames(24);
    EXPECT_EQ(effect.AliveCount(), c.afterHalfSecond) << c.label;
    // Four vertices for each live particle, so free slots in the pool must add nothing to the
    // geometry.
    EXPECT_EQ(GeometryOf(effect).vertices.size(), c.afterHalfSecond * 4) << c.label;
    world->DestroyImmediate(*object);
  }
}

TEST_F(ParticleTest, EmitAddsOnlyWhatThePoolHasRoomFor) {
  ParticleEffect& effect = MakeEffect(Counting(0, 10));
  // Emit returns how many particles were really added. In a pool of 10, the first call takes 6
  // slots, the second gets the 4 that are left and the third gets none; Clear then gives the slots
  // back.
  EXPECT_EQ(effect.Emit(6), 6);
  EXPECT_EQ(effect.Emit(6), 4);
  EXPECT_EQ(effect.Emit(1), 0);
  EXPECT_EQ(effect.AliveCount(), 10u);
  EXPECT_FALSE(effect.isPlaying()) << "emitting by hand is not playing";
  effect.Clear();
  EXPECT_EQ(effect.AliveCount(), 0u);
  EXPECT_EQ(effect.Emit(3), 3);
}

TEST_F(ParticleTest, EveryParticleDiesWithinItsLifetimeAndPlayingEnds) {
  ParticleSettings settings = Counting(40);
  // A real range this time, so each particle draws its own lifetime. The bounds are checked on the
  // particles before the frame counts below are derived from them.
  settings.lifetime = {0.3f, 0.8f};
  ParticleEffect& effect = MakeEffect(settings);
  RunFrames(1);
  effect.Play();
  ASSERT_EQ(effect.AliveCount(), 40u);
  for (const engine::Particle& particle : effect.Particles()) {
    EXPECT_GE(particle.lifetime, 0.3f);
    EXPECT_LE(particle.lifetime, 0.8f);
  }
  // Before the shortest life is up nobody has gone; after the longest, everyone has.
  RunFrames(17);
  EXPECT_EQ(effect.AliveCount(), 40u);
  EXPECT_TRUE(effect.isPlaying());
  std::size_t previous = effect.AliveCount();
  for (int frame = 0; frame < 32; ++frame) {
    RunFrames(1);
    // With a single burst already out, the count may fall or stay but must not rise. The age check
    // below makes sure a particle whose time is up is gone from the list in that same frame.
    EXPECT_LE(effect.AliveCount(), previous);
    previous = effect.AliveCount();
    for (const engine::Particle& particle : effect.Particles()) EXPECT_LT(particle.age, particle.lifetime);
  }
  EXPECT_EQ(effect.AliveCount(), 0u);
  // Playing lasts until the last particle has died, not just until the last burst: isPlaying was
  // still true at frame 17, long after the one burst.
  EXPECT_FALSE(effect.isPlaying());
}

TEST_F(ParticleTest, FixedLifetimeEndsOnTheFrameItRunsOut) {
  ParticleSettings settings = Counting(5);
  settings.lifetime = {0.5f, 0.5f};
  ParticleEffect& effect = MakeEffect(settings);
  RunFrames(1);
  effect.Play();
  RunFrames(29);
  EXPECT_EQ(effect.AliveCount(), 5u) << "29 frames are just under half a second";
  // The 30th frame brings the age to 0.5 s, equal to the lifetime, and that already ends the
  // particle. A particle lives while its age is below its lifetime.
  RunFrames(1);
  EXPECT_EQ(effect.AliveCount(), 0u);
}

TEST_F(ParticleTest, MotionFollowsSpeedGravityAndDrag) {
  struct Case {
    const char* label;
    glm::vec2 gravity;
    float drag;
  };
  const Case cases[] = {{"free", {0.0f, 0.0f}, 0.0f},
                        {"gravity", {0.0f, -9.0f}, 0.0f},
                        {"drag", {0.0f, 0.0f}, 2.0f},
                        {"both", {1.0f, -6.0f}, 1.5f}};
  const float seconds = 1.0f;
  const float speed = 4.0f;
  for (const Case& c : cases) {
    ParticleSettings settings = Counting(1);
    // A zero cone sends the particle straight along the object's up, and equal speed ends fix its
    // speed, so the start velocity is exactly (0, 4).
    settings.coneAngle = 0.0f;
    settings.startSpeed = {speed, speed};
    settings.gravity = c.gravity;
    settings.drag = c.drag;
    ParticleEffect& effect = MakeEffect(settings);
    object->transform().SetPosition({2.0f, 1.0f, 0.5f});
    RunFrames(1);
    effect.Play();
    RunFrames(60);
    ASSERT_EQ(effect.AliveCount(), 1u);
    const engine::Particle& particle = effect.Particles()[0];
    // Closed form of dv/dt = g - k v from v0 = speed straight up.
    const glm::vec2 start{0.0f, speed};
    // Without drag the motion is the usual parabola. For gravity -9 after one second the velocity
    // is 4 - 9 = -5 and the offset 4 - 4.5 = -0.5.
    glm::vec2 velocity = start + c.gravity * seconds;
    glm::vec2 offset = start * seconds + 0.5f * c.gravity * seconds * seconds;
    // The drag formulas divide by drag, so zero drag has to keep the parabola above. For drag 2
    // without gravity, decay is exp(-2) = 0.135, which gives a velocity of 0.54 and an offset of 4
    // * 0.865 / 2 = 1.73.
    if (c.drag > 0.0f) {
      const float decay = std::exp(-c.drag * seconds);
      const glm::vec2 terminal = c.gravity / c.drag;
      velocity = terminal + (start - terminal) * decay;
      offset = terminal * seconds + (start - terminal) * (1.0f - decay) / c.drag;
    }
    // The tolerance leaves room for stepping in frames instead of solving exactly. A simple step
    // of 1/60 s under gravity 9 can be off by 0.5 * 9 / 60 = 0.075 in position after one second.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(particle.velocity, velocity, 0.1f))) << c.label;
    EXPECT_TRUE(
        glm::all(glm::epsilonEqual(glm::vec2{particle.position} - glm::vec2{2.0f, 1.0f}, offset, 0.1f)))
        << c.label;
    // Speed, gravity and drag work in the plane; the depth taken from the object at emission must
    // stay as it was.
    EXPECT_FLOAT_EQ(particle.position.z, 0.5f) << c.label;
    world->DestroyImmediate(*object);
  }
}

TEST_F(ParticleTest, FlutterSwaysFallingPiecesToAndFroWithoutDrifting) {
  for (const float flutter : {0.0f, 1.5f}) {
    ParticleSettings settings = Counting(20);
    // With no start speed, sideways movement can come from flutter alone and the fall from gravity
    // alone, so x and y test one thing each.
    settings.startSpeed = {0.0f, 0.0f};
    settings.gravity = {0.0f, -2.0f};
    settings.flutter = flutter;
    settings.flipRate = {1.0f, 1.0f};
    ParticleEffect& effect = MakeEffect(settings);
    RunFrames(1);
    effect.Play();
    float widest = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
      RunFrames(1);
      const engine::Particle& piece = effect.Particles()[0];
      widest = std::max(widest, std::abs(piece.position.x));
      // Distance fallen from rest, g * t * t / 2 with g = 2, which is 1 after the full second. The
      // +1 is there because the frame has already run when the position is read.
      const float fallen = 0.5f * 2.0f * std::pow(static_cast<float>(frame + 1) * kFrameSeconds, 2.0f);
      EXPECT_NEAR(piece.position.y, -fallen, 0.03f) << "the sway never slows the fall";
    }
    // One flip a second: after a second every piece is back over where it started.
    for (const engine::Particle& piece : effect.Particles()) EXPECT_NEAR(piece.position.x, 0.0f, 0.02f);
    if (flutter > 0.0f) {
      // A sideways speed that swings between plus and minus 1.5 once a second has a path amplitude
      // of 1.5 / 6.283 = 0.239. Depending on where in the swing a piece starts, its farthest point
      // lies between one and two amplitudes away, from 0.239 to 0.477, and the limits bracket that
      // range.
      EXPECT_GT(widest, 0.2f);
      EXPECT_LE(widest, 2.0f * flutter / 6.2831853f + 0.02f);
    } else {
      EXPECT_EQ(widest, 0.0f);
    }
    world->DestroyImmediate(*object);
  }
}

TEST_F(ParticleTest, ParticlesLeaveInsideTheConeAroundTheObjectsUp) {
  struct Case {
    // Degrees about z. The up vector beside it is (0, 1) turned by that angle: 90 degrees gives
    // (-1, 0).
    float objectTurn;
    glm::vec2 up;
  };
  const Case cases[] = {{0.0f, {0.0f, 1.0f}}, {90.0f, {-1.0f, 0.0f}}, {-135.0f, {0.70710678f, -0.70710678f}}};
  for (const Case& c : cases) {
    ParticleSettings settings = Counting(200, 200);
    settings.coneAngle = 20.0f;
    settings.startSpeed = {1.0f, 3.0f};
    ParticleEffect& effect = MakeEffect(settings);
    object->transform().SetEulerAngles({0.0f, 0.0f, c.objectTurn});
    // No frame runs between Play and the loop, so gravity, drag and flutter have not yet changed
    // the launch velocities.
    effect.Play();
    float widest = 0.0f;
    for (const engine::Particle& particle : effect.Particles()) {
      const float cosine = glm::dot(glm::normalize(particle.velocity), c.up);
      // Rounding can push the cosine of a nearly straight launch above 1, where acos returns NaN,
      // so it is capped first. Normalising is well defined because the slowest start speed is 1.
      widest = std::max(widest, glm::degrees(std::acos(std::min(cosine, 1.0f))));
    }
    // coneAngle is measured from the axis to the edge, so the full opening is 40 degrees. The
    // lower limit of 15 catches a cone that is too narrow; 200 particles make it very unlikely
    // that none comes near the edge.
    EXPECT_LE(widest, 20.0f + 1e-3f) << "turn " << c.objectTurn;
    EXPECT_GT(widest, 15.0f) << "the cone is used to its edge, turn " << c.objectTurn;
    world->DestroyImmediate(*object);
  }
}

TEST_F(ParticleTest, PaperNarrowsAsItFlipsShowsItsBackAndEveryPieceFadesAtTheEnd) {
  ParticleSettings settings = Counting(30);
  settings.shape = engine::ParticleShape::Paper;
  settings.startSize = {0.2f, 0.4f};
  settings.paperAspect = 0.5f;
  settings.paperBackShade = 0.5f;
  settings.lifetime = {1.0f, 1.0f};
  settings.fadeOutFraction = 0.5f;
  settings.colors = {{0.8f, 0.6f, 0.4f, 1.0f}};
  ParticleEffect& effect = MakeEffect(settings);
  RunFrames(1);
  effect.Play();
  RunFrames(45);  // three quarters of each life: half way through the fade
  const Quads quads = GeometryOf(effect);
  ASSERT_EQ(quads.vertices.size(), 30u * 4u);
  int backs = 0;
  for (std::size_t i = 0; i < effect.AliveCount(); ++i) {
    const engine::Particle& particle = effect.Particles()[i];
    const SpriteVertex* corner = &quads.vertices[4 * i];
    // The cosine of the flip phase gives both the visible width and the side: its size scales the
    // edge from corner 0 to corner 1, and a negative sign means the back is showing. The edge from
    // corner 1 to corner 2 keeps its length, size times paperAspect.
    const float facing = std::cos(particle.flipPhase);
    EXPECT_NEAR(glm::distance(corner[0].position, corner[1].position), particle.size * std::abs(facing),
                1e-4f);
    EXPECT_NEAR(glm::distance(corner[1].position, corner[2].position), particle.size * 0.5f, 1e-4f);
    // The back multiplies red, green and blue by paperBackShade and leaves alpha alone. Fading
    // starts at 0.5 s, so at 0.75 s alpha is (1 - 0.75) / 0.5 = 0.5 on either side.
    const float shade = facing < 0.0f ? 0.5f : 1.0f;
    backs += facing < 0.0f ? 1 : 0;
    EXPECT_TRUE(glm::all(
        glm::epsilonEqual(corner[0].color, glm::vec4{0.8f * shade, 0.6f * shade, 0.4f * shade, 0.5f}, 0.02f)))
        << i;
  }
  // Both sides must turn up among the 30 pieces. Otherwise one of the two shades above would go
  // untested, or the pieces would be flipping in step.
  EXPECT_GT(backs, 0);
  EXPECT_LT(backs, 30);
}

TEST_F(ParticleTest, TheSameSeedGivesTheSameBurstAndAnotherSeedDoesNot) {
  const auto burst = [this](std::uint64_t seed) {
    // The old world goes first, so two worlds do not exist at once while the new one is built. The
    // seed goes to the world, not to the effect, and the vertices are returned by value because
    // the next call destroys this world.
    world.reset();
    world = std::make_unique<engine::World>(engine::WorldConfig{seed});
    ParticleEffect& effect = MakeEffect(ParticleEffect::ConfettiPreset());
    RunFrames(1);
    effect.Play();
    RunFrames(40);
    return GeometryOf(effect).vertices;
  };
  const auto first = burst(7);
  const auto again = burst(7);
  const auto other = burst(8);
  ASSERT_FALSE(first.empty());
  ASSERT_EQ(first.size(), again.size());
  bool sameAsAgain = true;
  // Bursts of different seeds may differ in size. Starting from false then makes the && below stop
  // before it reads other[i], which could lie past the end.
  bool sameAsOther = first.size() == other.size();
  for (std::size_t i = 0; i < first.size(); ++i) {
    sameAsAgain = sameAsAgain && first[i].position == again[i].position && first[i].color == again[i].color;
    sameAsOther = sameAsOther && first[i].position == other[i].position;
  }
  EXPECT_TRUE(sameAsAgain);
  EXPECT_FALSE(sameAsOther);
}

TEST_F(ParticleTest, ReplayingFromThePoolAllocatesNothingAfterWarmUp) {
  ParticleEffect& effect = MakeEffect(ParticleEffect::ConfettiPreset());
  effect.stopAction = engine::StopAction::Deactivate;
  effect.playOnEnable = true;
  // Address of the pool's storage, compared at the end: an unchanged address and capacity show
  // that replaying reused the same memory.
  const engine::Particle* storage = effect.Particles().data();
  Quads quads;
  const auto playOnce = [&] {
    object->SetActive(true);
    // Activation starts the effect and its stop action ends the loop by deactivating the object.
    // The limit of 400 frames keeps an effect that does not finish from hanging the test.
    for (int frame = 0; frame < 400 && object->activeSelf(); ++frame) {
      RunFrames(1);
      // Clearing a vector keeps its capacity, so after the first full play the same buffers can be
      // filled again without growing.
      quads.vertices.clear();
      quads.indices.clear();
      effect.AppendGeometry(quads.vertices, quads.indices);
    }
    ASSERT_FALSE(object->activeSelf()) << "the effect finishes and goes back to its pool";
  };
  // The object was created active. It has to be switched off first so that SetActive(true) in the
  // warm-up is a real activation and sets off playOnEnable.
  object->SetActive(false);
  playOnce();  // warm-up: the caller's buffers grow to a full burst
  const std::size_t vertexRoom = quads.vertices.capacity();

  // Created after the warm-up so that the growth of the buffers is not counted. Where counting is
  // not available, the address and capacity checks below still hold.
  testing_support::AllocationCounter allocations;
  for (int round = 0; round < 3; ++round) playOnce();
  if (testing_support::AllocationCounter::Available()) {
    EXPECT_EQ(allocations.Count(), 0u);
  }
  EXPECT_EQ(effect.Particles().data(), storage) << "the pool was not reallocated";
  EXPECT_EQ(effect.Capacity(), ParticleEffect::ConfettiPreset().maxParticles);
  EXPECT_EQ(quads.vertices.capacity(), vertexRoom);
}

TEST_F(ParticleTest, StopActionDeactivatesOnceTheLastParticleHasDied) {
  enum class Ending { RunOut, StopLetLive, StopClear };
  struct Case {
    const char* label;
    engine::StopAction action;
    Ending ending;
    // The exact number is used by the two stopped endings. For an effect that runs out, only its
    // sign matters, in the final activeSelf check.
    int framesToInactive;  // after the effect ends (or is stopped); -1: stays active
  };
  const Case cases[] = {
      {"runs out", engine::StopAction::Deactivate, Ending::RunOut, 0},
      {"stopped, particles live on", engine::StopAction::Deactivate, Ending::StopLetLive, 29},
      {"stopped and cleared", engine::StopAction::Deactivate, Ending::StopClear, 1},
      {"no action", engine::StopAction::None, Ending::RunOut, -1},
  };
  for (const Case& c : cases) {
    ParticleSettings settings = Counting(4);
    settings.lifetime = {0.5f, 0.5f};
    // Bursts come at 0, 0.2, 0.4, 0.6 and 0.8 s. The case that stops at frame 1 would get its
    // second burst at 0.2 s, so going inactive after 29 more frames also shows that Stop cancels
    // the bursts still to come.
    settings.burstCycles = 5;
    settings.burstInterval = 0.2f;
    ParticleEffect& effect = MakeEffect(settings);
    effect.stopAction = c.action;
    RunFrames(1);
    effect.Play();
    if (c.ending == Ending::RunOut) {
      RunFrames(77);  // the fifth burst comes at 0.8 s and lives to 1.3 s, 78 frames after Play
      EXPECT_GT(effect.AliveCount(), 0u) << c.label;
      EXPECT_TRUE(object->activeSelf()) << c.label;
      RunFrames(1);
      EXPECT_EQ(effect.AliveCount(), 0u) << c.label;
    } else {
      RunFrames(1);
      effect.Stop(c.ending == Ending::StopClear ? engine::StopMode::Clear : engine::StopMode::LetLive);
      EXPECT_FALSE(effect.isPlaying()) << c.label;
      // Runs up to one frame before the expected change, checks that the object is still active,
      // then runs the last frame. Letting particles live takes 29 frames, since one of their 30
      // has passed; after Clear it takes 1, because the object goes inactive in the next update
      // and not inside Stop.
      if (c.framesToInactive > 1) RunFrames(c.framesToInactive - 1);
      EXPECT_TRUE(object->activeSelf()) << c.label;
      RunFrames(1);
    }
    EXPECT_EQ(object->activeSelf(), c.framesToInactive < 0) << c.label;
    EXPECT_FALSE(effect.isPlaying()) << c.label;
    world->DestroyImmediate(*object);
  }
}

TEST_F(ParticleTest, ReactivatingAPooledEffectStartsAFreshBurst) {
  ParticleSettings settings = Counting(9);
  ParticleEffect& effect = MakeEffect(settings);
  effect.playOnEnable = true;
  effect.stopAction = engine::StopAction::Deactivate;
  object->SetActive(false);
  EXPECT_EQ(effect.AliveCount(), 0u);
  // Activation alone plays the effect: the 9 particles are there before a frame has run.
  object->SetActive(true);
  EXPECT_TRUE(effect.isPlaying());
  EXPECT_EQ(effect.AliveCount(), 9u);
  RunFrames(10);
  object->SetActive(false);  // taken back early by its owner
  EXPECT_EQ(effect.AliveCount(), 0u);
  // Moved while inactive. The new burst must come out at the new place, with nothing left of the
  // earlier particles.
  object->transform().SetPosition({3.0f, 4.0f, 0.0f});
  object->SetActive(true);
  EXPECT_EQ(effect.AliveCount(), 9u);
  for (const engine::Particle& particle : effect.Particles()) {
    EXPECT_NEAR(glm::distance(glm::vec2{particle.position}, glm::vec2{3.0f, 4.0f}), 0.0f, 1e-5f);
  }
}

TEST_F(ParticleTest, BadSettingsAreLoggedAndMadeSafe) {
  // Five faults, one per field: swapped ends, a negative lifetime, a fraction above 1, no colours
  // and a negative count. Each must be mended and logged in a line of its own, hence the 5 lines
  // expected below.
  ParticleSettings settings;
  settings.startSpeed = {5.0f, 1.0f};
  settings.lifetime = {-1.0f, 2.0f};
  settings.fadeOutFraction = 1.5f;
  settings.colors.clear();
  settings.burstCount = -3;
  engine::log::ScopedLogCapture capture;
  const ParticleSettings fixed = engine::SanitisedSettings(settings, "Sparkles");
  EXPECT_FLOAT_EQ(fixed.startSpeed.min, 1.0f);
  EXPECT_FLOAT_EQ(fixed.startSpeed.max, 5.0f);
  EXPECT_GT(fixed.lifetime.min, 0.0f);
  EXPECT_FLOAT_EQ(fixed.fadeOutFraction, 1.0f);
  ASSERT_EQ(fixed.colors.size(), 1u);
  EXPECT_EQ(fixed.colors[0], glm::vec4{1.0f});
  EXPECT_EQ(fixed.burstCount, 0);
  const auto lines = capture.Lines();
  EXPECT_EQ(lines.size(), 5u);
  for (const auto& line : lines) {
    EXPECT_EQ(line.module, "fx");
    EXPECT_NE(line.message.find("Sparkles"), std::string::npos) << line.message;
  }
  EXPECT_TRUE(capture.Contains(engine::log::Level::Warn, "startSpeed"));

  capture.Clear();
  (void)engine::SanitisedSettings(ParticleEffect::ConfettiPreset(), "confetti");
  EXPECT_TRUE(capture.Lines().empty()) << "the preset itself is clean";
}

TEST_F(ParticleTest, SetSettingsResizesThePoolAndKeepsWhatFits) {
  ParticleEffect& effect = MakeEffect(Counting(20, 32));
  // All 20 particles are out at once and live for 10 seconds, so the count can change below only
  // through the resizing.
  effect.Play();
  ASSERT_EQ(effect.AliveCount(), 20u);
  effect.SetSettings(Counting(20, 8));
  EXPECT_EQ(effect.Capacity(), 8u);
  EXPECT_EQ(effect.AliveCount(), 8u);
  // Growing the pool makes room but does not bring back the 12 dropped particles, and the frames
  // after it show that new settings do not set off the burst again.
  effect.SetSettings(Counting(20, 100));
  EXPECT_EQ(effect.Capacity(), 100u);
  EXPECT_EQ(effect.AliveCount(), 8u);
  RunFrames(2);
  EXPECT_EQ(effect.AliveCount(), 8u);
}

}  // namespace
