/*
 * Covers the registry that gathers the spawners' colours, cut-offs, styles and other values into
 * lists with one entry per spawner and copies them to the materials as arrays. ChangeSpawnerValues
 * is the way in: it registers the spawner if needed, stores its index in HashID, updates the lists
 * and fills its material if it has one. Destroying a spawner moves later entries down, so an index
 * is not permanent.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "fluid/spawners_manager.h"
#include "fluid_fixture.h"

namespace fluid_test {
namespace {

using dm::Fluxon_Spawner;
using dm::SpawnersManager;
using engine::Shader;

const glm::vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};

class SpawnersRegistry : public FluidTest {
 protected:
  // Each spawner gets a material of its own, so a test can read what was pushed to that one. The
  // shader is null because only stored property values are read.
  Fluxon_Spawner& WithMaterial(const std::string& name) {
    Fluxon_Spawner& spawner = MakeSpawner({0.0f, 0.0f}, name);
    spawner.WaterMaterial = std::make_shared<engine::Material>(nullptr, name);
    return spawner;
  }
  // Copies the values into a vector so that a whole array can be compared in one check.
  static std::vector<float> Floats(const Fluxon_Spawner& spawner, std::string_view property) {
    const auto values = spawner.WaterMaterial->GetFloatArray(Shader::PropertyId(property));
    return {values.begin(), values.end()};
  }
};

TEST_F(SpawnersRegistry, OneSpawnerFillsTheFirstEntryAndPadsTheRest) {
  Fluxon_Spawner& spawner = WithMaterial("only");
  spawner.AlphaCutOff = 0.25f;
  spawner.FluxonType = Fluxon_Spawner::EnumTypes::Glossy;
  SpawnersManager::ChangeSpawnerValues(spawner);

  EXPECT_EQ(spawner.HashID, 0);
  // The material gets ten entries even for one spawner. Unused ones hold -1, because 0 is a valid
  // style.
  std::vector<float> padded(10, -1.0f);
  padded[0] = 0.25f;
  EXPECT_EQ(Floats(spawner, "_cutoffs"), padded);
  padded[0] = 3.0f;
  EXPECT_EQ(Floats(spawner, "_styles"), padded);
  const auto colors = spawner.WaterMaterial->GetColorArray(Shader::PropertyId("_colors"));
  ASSERT_EQ(colors.size(), 10u);
  EXPECT_EQ(colors[0], spawner.FillColor);
  // Colours are padded with opaque black, not with -1.
  for (std::size_t i = 1; i < colors.size(); ++i) EXPECT_EQ(colors[i], kBlack);
  EXPECT_EQ(spawner.WaterMaterial->GetFloat(Shader::PropertyId("_toon")), 3.0f);
  EXPECT_EQ(spawner.WaterMaterial->GetFloat(Shader::PropertyId("isGammaColor")), 1.0f);
}

TEST_F(SpawnersRegistry, MoreThanTenSpawnersAreCutToTenInTheMaterial) {
  std::vector<Fluxon_Spawner*> spawners;
  for (int i = 0; i < 11; ++i) {
    Fluxon_Spawner& spawner = WithMaterial("spawner " + std::to_string(i));
    // The colours have to differ, because the registry swaps a fill colour that is already taken
    // for a random one.
    spawner.FillColor = {0.05f * static_cast<float>(i), 0.0f, 0.0f, 1.0f};
    spawner.AlphaCutOff = 0.01f * static_cast<float>(i);
    SpawnersManager::ChangeSpawnerValues(spawner);
    spawners.push_back(&spawner);
  }
  // The registry's own lists keep all 11 spawners; only the arrays sent to the material stop at
  // ten.
  EXPECT_EQ(SpawnersManager::Existing()->CuttOffByID.size(), 11u);
  const std::vector<float> cutoffs = Floats(*spawners.back(), "_cutoffs");
  ASSERT_EQ(cutoffs.size(), 10u);
  // The last entry that fits belongs to spawner 9, at 0.09. Spawner 10's 0.10 is left out, even in
  // its own material.
  EXPECT_EQ(cutoffs[9], 0.01f * 9.0f);
}

TEST_F(SpawnersRegistry, MultiplierIsIntensityForRefractingStylesElseEdgeWidth) {
  const struct {
    Fluxon_Spawner::EnumTypes style;
    float multiplier;
  } cases[] = {{Fluxon_Spawner::EnumTypes::Regular, 0.2f},
               {Fluxon_Spawner::EnumTypes::Refracting, 0.7f},
               {Fluxon_Spawner::EnumTypes::Toon, 0.2f},
               {Fluxon_Spawner::EnumTypes::Glossy, 0.2f},
               {Fluxon_Spawner::EnumTypes::Refract_Glossy, 0.7f}};
  for (const auto& entry : cases) {
    Fluxon_Spawner& spawner = WithMaterial("style " + std::to_string(static_cast<int>(entry.style)));
    spawner.FillColor = {0.1f * static_cast<float>(entry.style), 0.5f, 0.5f, 1.0f};
    spawner.FluxonType = entry.style;
    // The two candidates differ, 0.2 and 0.7, so the stored multiplier tells which of them was
    // taken.
    spawner.AlphaStroke = 0.2f;
    spawner.Intensity = 0.7f;
    SpawnersManager::ChangeSpawnerValues(spawner);
    // Every pass adds a spawner to the same registry, so the entry is looked up through HashID and
    // not at a fixed index.
    EXPECT_EQ(SpawnersManager::Existing()->MultiplierByID[static_cast<std::size_t>(spawner.HashID)],
              entry.multiplier);
  }
}

TEST_F(SpawnersRegistry, SecondSpawnerOfTheSameFillColourGetsANewRandomOne) {
  Fluxon_Spawner& first = WithMaterial("first");
  Fluxon_Spawner& second = WithMaterial("second");
  const glm::vec4 shared = first.FillColor;
  // The test rests on both spawners starting with the same colour, so it stops here if they do
  // not.
  ASSERT_EQ(second.FillColor, shared);
  SpawnersManager::ChangeSpawnerValues(first);
  SpawnersManager::ChangeSpawnerValues(second);
  EXPECT_EQ(first.FillColor, shared);
  // Alpha is left out because the replacement sets it to 0.9; a change in alpha alone must not
  // pass for a new colour.
  EXPECT_NE(glm::vec3(second.FillColor), glm::vec3(shared));
  EXPECT_EQ(second.FillColor.a, 0.9f);
  EXPECT_EQ(SpawnersManager::Existing()->FillColorByID[1], second.FillColor);
}

TEST_F(SpawnersRegistry, DestroyingTheFirstMovesTheSecondToIndexZero) {
  Fluxon_Spawner& first = WithMaterial("first");
  Fluxon_Spawner& second = WithMaterial("second");
  second.FillColor = {1.0f, 0.0f, 0.0f, 1.0f};
  SpawnersManager::ChangeSpawnerValues(first);
  SpawnersManager::ChangeSpawnerValues(second);
  ASSERT_EQ(second.HashID, 1);
  world->DestroyImmediate(first.gameObject());
  const SpawnersManager& registry = *SpawnersManager::Existing();
  ASSERT_EQ(registry.spawnersID.size(), 1u);
  // spawnersID holds hash codes, which identify a spawner, whereas HashID is its position in the
  // lists.
  EXPECT_EQ(registry.spawnersID[0], second.GetHashCode());
  EXPECT_EQ(registry.FillColorByID[0], second.FillColor);
  // The lists have already closed up. After this call the spawner's own index must match its new
  // place, 0 instead of 1.
  SpawnersManager::ChangeSpawnerValues(second);
  EXPECT_EQ(second.HashID, 0);
}

TEST_F(SpawnersRegistry, SpawnerWithoutMaterialStillUpdatesTheLists) {
  Fluxon_Spawner& spawner = MakeSpawner();
  spawner.LensMag = 2.5f;
  SpawnersManager::ChangeSpawnerValues(spawner);
  // The list holds exactly one value: unlike the arrays in a material, the registry's lists are
  // not padded to ten.
  EXPECT_EQ(SpawnersManager::Existing()->LensSizeByID, std::vector<float>{2.5f});
}

TEST_F(SpawnersRegistry, InitializeReplacesALeftoverRegistryObject) {
  // A bare object that has the registry's name but not its component. A count of one afterwards
  // shows that it was removed and not left beside the new one.
  world->CreateObject(std::string(SpawnersManager::kObjectName));
  SpawnersManager& registry = SpawnersManager::Initialize({0.0f, 1.0f, 0.0f, 1.0f});
  int named = 0;
  for (const auto& object : world->Objects()) named += object->Name() == SpawnersManager::kObjectName ? 1 : 0;
  EXPECT_EQ(named, 1);
  EXPECT_EQ(&SpawnersManager::Initialize(kBlack), &registry) << "a live registry is kept";
  // Still the green of the first call: the second one, with black, found a live registry and did
  // not recolour it.
  EXPECT_EQ(registry._arrayColors[11], glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
}

TEST_F(SpawnersRegistry, CleanSceneCacheDropsPoolsAndPushesEverySpawnerAgain) {
  Fluxon_Spawner& calm = WithMaterial("calm");
  Fluxon_Spawner& wavy = WithMaterial("wavy");
  wavy.FillColor = {1.0f, 0.5f, 0.0f, 1.0f};
  wavy.Distortion = 9.0f;
  calm.SetupParticles(false);
  // Only calm is pushed by hand, so the two entries below show that CleanSceneCache also reaches a
  // spawner not pushed before.
  SpawnersManager::ChangeSpawnerValues(calm);
  SpawnersManager::CleanSceneCache();
  EXPECT_EQ(calm.PoolParent(), nullptr);
  const SpawnersManager& registry = *SpawnersManager::Existing();
  EXPECT_EQ(registry.spawnersID.size(), 2u);
  EXPECT_TRUE(registry.useMultipleStylesPerScene) << "the two differ in distortion";
  EXPECT_EQ(calm.WaterMaterial->GetFloat(Shader::PropertyId("useMultipleStylesPerScene")), 1.0f);
}

TEST_F(SpawnersRegistry, FresnelColourReachesEverySpawnerAndTheEffectCamerasBackground) {
  Fluxon_Spawner& first = MakeSpawner({0.0f, 0.0f}, "first");
  Fluxon_Spawner& second = MakeSpawner({0.0f, 0.0f}, "second");
  auto& camera = world->CreateObject("1-EffectCamera").AddComponent<engine::Camera>();
  const glm::vec4 edge{0.2f, 0.4f, 0.6f, 1.0f};
  SpawnersManager::SetFresnelColor(edge);
  EXPECT_EQ(first.StrokeColor, edge);
  EXPECT_EQ(second.StrokeColor, edge);
  // The camera takes the colour but with alpha 0 in place of 1, so cleared parts of its image stay
  // fully transparent.
  EXPECT_EQ(camera.backgroundColor(), glm::vec4(0.2f, 0.4f, 0.6f, 0.0f));
}

TEST_F(SpawnersRegistry, GetAllParticlesFindsInactiveOnesToo) {
  Fluxon_Spawner& spawner = MakeSpawner();
  spawner.DropCount = 12;
  // The particles are set up but none is emitted, so a search limited to active objects would miss
  // the 12.
  spawner.SetupParticles(false);
  EXPECT_EQ(SpawnersManager::GetAllParticles().size(), 12u);
}

}  // namespace
}  // namespace fluid_test
