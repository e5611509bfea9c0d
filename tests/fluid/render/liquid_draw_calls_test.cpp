#include <gtest/gtest.h>

#include <cstddef>

#include "engine/render/render_system.h"
#include "engine/resources/resources.h"
#include "fluid/fluid_templates.h"
#include "fluid/fluxon_spawner.h"
#include "fluid/metaball_particle_class.h"
#include "fluid/render/liquid_rendering.h"
#include "liquid_fixture.h"

namespace {

struct FrameDraws {
  int drawCalls = 0;
  std::size_t points = 0;
  std::size_t triangles = 0;
};

class LiquidDrawCallsTest : public liquid_test::LiquidTest {
 protected:
  /// A frame of `count` particles falling fast enough to draw their trails, on a fresh liquid scene.
  FrameDraws DrawFallingParticles(int count) {
    renderer.reset();
    world.reset();
    world = std::make_unique<engine::World>();
    renderer = std::make_unique<engine::RenderSystem>(*world, *window, DM_ASSETS_DIR);
    AddMainCamera({270, 480});
    EXPECT_NE(dm::BuildLiquidRendering(*world, dm::LiquidLook{}), nullptr);
    dm::RegisterFluidTemplates(world->resources());
    auto& spawner = world->CreateObject("Spawner").AddComponent<dm::Fluxon_Spawner>();
    spawner.DropObject = world->resources().Load(dm::kParticleTemplatePath);
    spawner.SimulateOnAwake = false;
    spawner.DropCount = count;
    spawner.LifeTime = -1.0f;
    spawner.SpawnAll();
    for (int frame = 0; frame < 4; ++frame) {
      for (int slot = 0; slot < count; ++slot) {
        const float x = static_cast<float>(slot % 8) - 3.5f;
        const float y = 6.0f - static_cast<float>(slot / 8) * 2.0f - static_cast<float>(frame) * 0.4f;
        spawner.ParticleAt(static_cast<std::size_t>(slot))->transform().SetPosition({x, y, 0.0f});
      }
      RenderFrame();
    }
    const engine::RenderStats& stats = world->render()->lastFrame();
    return {stats.drawCalls, stats.points, stats.triangles};
  }
};

// Each moving particle has a blob and a trail of different kinds: drawn in the order the particles were
// made, they would alternate and cost two draws per particle. The liquid's draws must not grow with the
// number of particles, every blob going as a point and every trail still drawn.
TEST_F(LiquidDrawCallsTest, TrailsAndBlobsTakeTheSameDrawsForAFewParticlesAsForMany) {
  const FrameDraws few = DrawFallingParticles(2);
  const FrameDraws many = DrawFallingParticles(24);
  EXPECT_EQ(few.points, 2u);
  EXPECT_EQ(many.points, 24u);
  EXPECT_GT(many.triangles, few.triangles) << "every falling particle draws its trail";
  EXPECT_EQ(many.drawCalls, few.drawCalls);
}

}  // namespace
