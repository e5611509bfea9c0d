/*
 * Checks how a spawner's colour travels to its particles, their trails, the liquid material and
 * the effect quad. ChangeColor only sets the colour for what is poured next: the following frame
 * repaints free particles and the material entry, while active ones keep theirs. MixColor works
 * the other way round, averaging the active particles and leaving the free ones out. Most tests
 * first run twenty frames through StartedSpawner, because the start-up pushes would otherwise land
 * in the middle of the checks. The later tests cover values that are pushed only on change, and a
 * picker that drives FillColor on a timer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "engine/fx/trail_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/render/sprite_renderer.h"
#include "fluid/color_picker.h"
#include "fluid/render/resize_quad_effect_controller.h"
#include "fluid_fixture.h"

namespace fluid_test {
namespace {

using dm::Fluxon_Spawner;
using dm::MetaballParticleClass;

const glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 kBlue{0.0f, 0.0f, 1.0f, 1.0f};
constexpr engine::ShaderProperty kColors = engine::Shader::PropertyId("_colors");
constexpr engine::ShaderProperty kCutoffs = engine::Shader::PropertyId("_cutoffs");

class FluxonColour : public FluidTest {
 protected:
  /// A spawner with a material and a pool whose start (and the pushes it brings) has run.
  Fluxon_Spawner& StartedSpawner() {
    Fluxon_Spawner& spawner = MakeSpawner({0.0f, 500.0f});
    spawner.WaterMaterial = std::make_shared<engine::Material>(nullptr, "liquid");
    spawner.SetupParticles(false);
    RunFrames(20);  // start, registry push and the first quiet rounds
    return spawner;
  }
  /// Pours one particle per frame for `count` frames' worth.
  void PourFast(Fluxon_Spawner& spawner, int count) {
    spawner.DelayBetweenParticles = 0.0005f;
    spawner.SimulateSpawnWater();
    // SimulateSpawnWater emits the first particle inside the call and each frame adds one more, so
    // 30 particles need 29 frames.
    RunFrames(count - 1);
    spawner.StopSimulateSpawnWater();
  }
};

TEST_F(FluxonColour, ChangeColorRecoloursFreeParticlesAtTheNextFrameAndKeepsLiveOnes) {
  Fluxon_Spawner& spawner = StartedSpawner();
  spawner.ChangeColor(1, kBlue);
  PourFast(spawner, 30);
  ASSERT_EQ(CountActive(spawner), 30);

  spawner.ChangeColor(2, kRed);
  // The whole pool is blue here: the frames of the pour also repainted the particles that were
  // still free.
  for (const MetaballParticleClass* particle : Particles(spawner)) {
    ASSERT_EQ(particle->sr()->color(), kBlue) << "nothing changes at once";
  }
  RunFrames(1);
  int red = 0;
  for (const MetaballParticleClass* particle : Particles(spawner)) {
    EXPECT_EQ(particle->sr()->color(), particle->Active() ? kBlue : kRed);
    red += particle->sr()->color() == kRed ? 1 : 0;
  }
  // The pool holds 100 particles and 30 are active, so 100 - 30 = 70 free ones turn red.
  EXPECT_EQ(red, 70);
  EXPECT_EQ(spawner.WaterMaterial->GetColorArray(kColors)[static_cast<std::size_t>(spawner.HashID)], kRed);

  spawner.SimulateSpawnWater();
  // Slots 0 to 29 are in use, so the particle emitted by the call takes slot 30, the first free
  // one. No frame runs before the checks, so ID and colour must be right from the call itself.
  const MetaballParticleClass* next = spawner.ParticleAt(30);
  EXPECT_TRUE(next->Active());
  EXPECT_EQ(next->ID, 2);
  EXPECT_EQ(next->sr()->color(), kRed);
}

TEST_F(FluxonColour, MixColorAveragesActiveParticlesAtOnceAndShowsItHalfASecondLater) {
  Fluxon_Spawner& spawner = StartedSpawner();
  spawner.ChangeColor(1, kRed);
  PourFast(spawner, 5);
  spawner.ChangeColor(2, kBlue);
  PourFast(spawner, 5);
  ASSERT_EQ(CountActive(spawner), 10);
  std::optional<glm::vec4> reported;
  spawner.OnMixColor.AddListener(spawner, [&](const glm::vec4& mean) { reported = mean; });

  // Five red and five blue particles give (5 * 1 + 5 * 0) / 10 = 0.5 for both red and blue. The
  // value is exact in binary, so plain equality works. It also depends on the second ChangeColor
  // leaving the five active red particles alone.
  const glm::vec4 purple{0.5f, 0.0f, 0.5f, 1.0f};
  EXPECT_EQ(spawner.MixColor(2.0f), purple);
  EXPECT_EQ(reported, purple);
  RunFrames(30);  // 0.5 s, advancing from the frame after the call
  for (const MetaballParticleClass* particle : Particles(spawner)) {
    if (particle->Active()) {
      EXPECT_EQ(particle->sr()->color(), purple);
    }
  }
}

// The mixed drink is shaken: trails in the pour's colours would be left outside the swinging glass. The
// next pour's particles draw trails again.
TEST_F(FluxonColour, MixingEndsTheTrailsOfTheMixedParticlesUntilTheyArePouredAgain) {
  Fluxon_Spawner& spawner = StartedSpawner();
  PourFast(spawner, 6);
  RunFrames(3);
  // The pointers are kept so that the same particles are checked after the mix, whatever their
  // state is by then.
  std::vector<const MetaballParticleClass*> mixed;
  for (const MetaballParticleClass* particle : Particles(spawner)) {
    if (!particle->Active()) continue;
    mixed.push_back(particle);
    ASSERT_TRUE(particle->tr()->enabled());
  }
  ASSERT_FALSE(mixed.empty());
  ASSERT_TRUE(spawner.MixColor(2.0f).has_value());
  RunFrames(3);
  for (const MetaballParticleClass* particle : mixed) {
    EXPECT_FALSE(particle->tr()->enabled());
    // A trail switched off must also have dropped its points, or the old streak would show up when
    // the trail is enabled again.
    EXPECT_EQ(particle->tr()->PointCount(), 0u);
  }
  // Restore frees the mixed particles, so the next pour can take them from the front of the pool
  // again.
  spawner.Restore();
  PourFast(spawner, 3);
  int pouredAgain = 0;
  for (const MetaballParticleClass* particle : Particles(spawner)) {
    if (!particle->Active()) continue;
    EXPECT_TRUE(particle->tr()->enabled());
    ++pouredAgain;
  }
  EXPECT_GT(pouredAgain, 0);
}

TEST_F(FluxonColour, MixColorWithoutActiveParticlesChangesNothing) {
  Fluxon_Spawner& spawner = StartedSpawner();
  bool reported = false;
  spawner.OnMixColor.AddListener(spawner, [&](const glm::vec4&) { reported = true; });
  // With no active particle there is no mean, so the result is empty and the event stays silent,
  // although the pool is full of free particles.
  EXPECT_FALSE(spawner.MixColor(2.0f).has_value());
  EXPECT_FALSE(reported);
}

TEST_F(FluxonColour, RegistryIsRewrittenOnlyWhenAValueChanges) {
  Fluxon_Spawner& spawner = StartedSpawner();
  engine::Material& material = *spawner.WaterMaterial;
  const float marker[] = {42.0f};
  // The marker stands in a one-element array, while a push writes ten elements. If 42 is still
  // there after pouring, no push happened; once AlphaCutOff changes, the size of 10 and the new
  // value show that one did.
  material.SetFloatArray(kCutoffs, marker);  // a push would overwrite it
  PourFast(spawner, 5);
  RunFrames(5);
  EXPECT_EQ(material.GetFloatArray(kCutoffs)[0], 42.0f);

  spawner.AlphaCutOff = 0.35f;
  RunFrames(1);
  ASSERT_EQ(material.GetFloatArray(kCutoffs).size(), 10u);
  EXPECT_EQ(material.GetFloatArray(kCutoffs)[0], 0.35f);
}

TEST_F(FluxonColour, SortingIsPushedOnceAtTheFirstCheck) {
  engine::GameObject& quad = world->CreateObject("EffectQuad");
  auto& quadRenderer = quad.AddComponent<engine::MeshRenderer>();  // the quad draws through a mesh
  quad.AddComponent<dm::ResizeQuadEffectController>();
  Fluxon_Spawner& spawner = MakeSpawner({0.0f, 500.0f});
  spawner.Sorting = 5;
  spawner.SetupParticles(false);  // the quiet update checks once there is a pool
  RunFrames(20);
  EXPECT_EQ(quadRenderer.sortingOrder(), 5);
  // Setting the order back by hand makes a second push visible: it would turn this 0 into 5 again.
  quadRenderer.SetSortingOrder(0);
  PourFast(spawner, 3);
  RunFrames(5);
  EXPECT_EQ(quadRenderer.sortingOrder(), 0) << "an unchanged Sorting is not pushed again";
}

TEST_F(FluxonColour, ColorPickerPicksFromItsColoursEveryDelay) {
  Fluxon_Spawner& spawner = MakeSpawner();
  auto& picker = world->CreateObject("picker").AddComponent<dm::ColorPicker>();
  picker.KRL = spawner;
  picker.Delay = 0.1f;
  picker.Colors = {kRed, kBlue};
  // The set holds tuples because glm vectors have no ordering of their own. Alpha is left out.
  std::set<std::tuple<float, float, float>> seen;
  for (int frame = 0; frame < 240; ++frame) {
    world->Frame(kFrame);
    // The first pick is due after 0.1 s, which is 6 frames, so the start colour is accepted only
    // for the first seven frames. The 240 frames last 4 s and leave room for about 40 picks,
    // enough for both colours to turn up.
    ASSERT_TRUE(spawner.FillColor == kRed || spawner.FillColor == kBlue || frame < 7);
    seen.emplace(spawner.FillColor.r, spawner.FillColor.g, spawner.FillColor.b);
  }
  EXPECT_EQ(seen.size(), 3u) << "the start colour, then both picks";
}

}  // namespace
}  // namespace fluid_test
