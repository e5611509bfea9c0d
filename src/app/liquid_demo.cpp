/*
 * Stages a picture of liquid without simulating it: blobs are placed by formula and one component
 * animates the falling ones. BuildLiquidDemo sets up the camera, shop and cup art, FillCup lays
 * the settled blobs and records them in DemoLiquid, and the stream blobs follow. On each update
 * DemoLiquid moves the stream and reports the position and radius of both groups to
 * ResizeQuadEffectController. The fill's colours and offsets come from Hash01, so it looks the
 * same on every run.
 */
#include "app/liquid_demo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/main_camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "fluid/render/resize_quad_effect_controller.h"
#include "ui/meta/camera_resize.h"

namespace dm {
namespace {

constexpr glm::vec4 kWallCream{1.0f, 0.957f, 0.878f, 1.0f};
constexpr glm::vec4 kStrawberry{0.94f, 0.22f, 0.42f, 1.0f};
constexpr glm::vec4 kMango{1.0f, 0.72f, 0.16f, 1.0f};
constexpr glm::vec3 kCupPosition{0.0f, -2.667f, 1.0f};
// Cup cavity in cup-local units, from the cup art.
constexpr float kCavityBottom = -3.0f;
constexpr float kCavityBottomHalfWidth = 1.167f;
constexpr float kCavityTop = 0.583f;
constexpr float kCavityTopHalfWidth = 1.458f;
constexpr float kLiquidTop = -0.9f;
constexpr float kBlobScale = 0.45f;
constexpr float kBlobSpacing = 0.16f;
// Where the particle template reports its extent: local scale x times this.
constexpr float kReportRadiusPerScale = 0.12f;
constexpr float kSpoutY = 2.3f;
constexpr float kStreamSpeed = 6.0f;
constexpr int kStreamBlobs = 70;

/// A small integer hash: the same demo every run without touching the game's random generator.
float Hash01(int a, int b) {
  // The first argument must stay at 29 or below, or the signed product no longer fits an int; the
  // fill reaches 25 at most, as row 14 + 11. The result covers 0 to 1 with both ends included.
  auto value = static_cast<std::uint32_t>(a * 73856093) ^ static_cast<std::uint32_t>(b * 19349663);
  value ^= value >> 13;
  value *= 0x5bd1e995u;
  value ^= value >> 15;
  return static_cast<float>(value & 0xffffu) / 65535.0f;
}

/// Moves the stream blobs down from the spout and reports every blob to the render quad, as particles do.
class DemoLiquid : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Transform>> settled;
  std::vector<engine::Ref<engine::Transform>> stream;
  float streamTop = kSpoutY;
  float streamBottom = 0.0f;

  void Update() override {
    const auto now = static_cast<float>(engine::World::Current().time().time);
    // streamTop has to lie above streamBottom, as the length divides and wraps below. With the
    // demo's values it is 2.3 + 3.567 = 5.867 units, which a blob covers in about 0.98 s.
    const float length = streamTop - streamBottom;
    for (std::size_t i = 0; i < stream.size(); ++i) {
      engine::Transform* blob = stream[i].Get();
      if (!blob) continue;
      // Each position follows from the clock and the blob's index alone, so no error builds up
      // from frame to frame. The 70 blobs lie about 0.084 units apart, and fmod sends one that
      // reaches the bottom back to the spout.
      const float phase = static_cast<float>(i) / static_cast<float>(stream.size());
      const float fallen = std::fmod(phase * length + now * kStreamSpeed, length);
      // The stream narrows as it speeds up, with a little sideways wobble.
      const float wobble = 0.05f * std::sin(static_cast<float>(i) * 2.3f + now * 9.0f) * (fallen / length);
      blob->SetPosition({wobble, streamTop - fallen, 0.0f});
      Report(*blob);
    }
    for (const engine::Ref<engine::Transform>& ref : settled) {
      if (engine::Transform* blob = ref.Get()) Report(*blob);
    }
  }

 private:
  static void Report(const engine::Transform& blob) {
    ResizeQuadEffectController::setMinMaxParticlePosition(blob.position(),
                                                          blob.localScale().x * kReportRadiusPerScale);
  }
};

engine::GameObject& ArtSprite(engine::World& world, const char* name, const char* path, glm::vec3 position,
                              int order, engine::Transform* parent = nullptr) {
  engine::GameObject& object = world.CreateObject(name, parent);
  object.transform().SetLocalPosition(position);
  auto& renderer = object.AddComponent<engine::SpriteRenderer>();
  renderer.SetSprite(world.render()->sprites().Get(path));
  renderer.SetSortingOrder(order);
  return object;
}

engine::Transform& Blob(engine::World& world, engine::Transform& parent, glm::vec3 position,
                        glm::vec4 color) {
  engine::GameObject& object = world.CreateObject("Blob", &parent);
  object.SetLayer(fluid::kLiquidLayer);
  object.transform().SetPosition(position);
  object.transform().SetLocalScale({kBlobScale, kBlobScale, 1.0f});
  auto& renderer = object.AddComponent<engine::SpriteRenderer>();
  renderer.SetSprite(world.render()->sprites().Get("Fluid/Blob"));
  renderer.SetColor(color);
  return object.transform();
}

// Hexagonal rows filling the cavity up to the liquid top: mango below, strawberry poured on top, with a
// band in between where the two are mixed at random.
void FillCup(engine::World& world, DemoLiquid& liquid, engine::Transform& blobs) {
  int row = 0;
  // Rows lie 0.866 of a spacing apart, about 0.139, and odd rows shift by half a spacing, so
  // before the jitter a blob's nearest neighbours are about equally far away. The loop gives 15
  // rows, from -2.88 up to about -0.94.
  for (float y = kCavityBottom + 0.12f; y <= kLiquidTop; y += kBlobSpacing * 0.866f, ++row) {
    // The cavity widens linearly with height, and 0.14 is taken off each side to keep blob centres
    // away from the wall. The lowest row gets 1.167 + 0.033 * 0.291 - 0.14, about 1.037.
    const float along = (y - kCavityBottom) / (kCavityTop - kCavityBottom);
    const float halfWidth =
        kCavityBottomHalfWidth + along * (kCavityTopHalfWidth - kCavityBottomHalfWidth) - 0.14f;
    const float offset = (row % 2) * kBlobSpacing * 0.5f;
    int column = 0;
    for (float x = -halfWidth + offset; x <= halfWidth; x += kBlobSpacing, ++column) {
      const float height = (y - kCavityBottom) / (kLiquidTop - kCavityBottom);
      // The chance is 0 up to 35% of the fill height, 1 from 75%, and rises evenly between: 0.5 at
      // 55%.
      const float strawberryChance = std::clamp((height - 0.35f) / 0.4f, 0.0f, 1.0f);
      // Particles that have touched the other colour have taken part of it on.
      const float picked = Hash01(row, column) < strawberryChance ? 1.0f : 0.0f;
      const float blended =
          std::clamp(strawberryChance + (Hash01(row + 11, column) - 0.5f) * 0.5f, 0.0f, 1.0f);
      // The either-or pick weighs 40% and the softened value 60%. A blob picked as strawberry with
      // a blended value of 0.5 becomes 0.4 + 0.3 = 0.7 strawberry.
      const glm::vec4 color = glm::mix(kMango, kStrawberry, glm::mix(picked, blended, 0.6f));
      const glm::vec3 jitter{(Hash01(column, row + 7) - 0.5f) * 0.04f,
                             (Hash01(row + 3, column) - 0.5f) * 0.04f, 0.0f};
      // Subtracting the cup's z puts the blobs at z 0, the plane of the stream, while x and y stay
      // relative to the cup.
      const glm::vec3 worldPosition = kCupPosition + glm::vec3(x, y, -kCupPosition.z) + jitter;
      liquid.settled.emplace_back(Blob(world, blobs, worldPosition, color));
    }
  }
}

}  // namespace

void BuildLiquidDemo(engine::World& world, const LiquidLook& look) {
  // Checked before anything is created, because ArtSprite and Blob use the render system's sprites
  // without testing for null.
  if (!world.render()) {
    engine::log::Error("fluid", "the liquid demo needs a render system; open a window first");
    return;
  }
  engine::MainCameraDef view;
  view.background = kWallCream;
  engine::AddMainCamera(world, view).gameObject().AddComponent<CameraResize>();
  ArtSprite(world, "Background", "Background/Shop", {0, 0, 5}, 0);
  ArtSprite(world, "Table", "Table/Counter", {0, -11.55f, 3}, 10);
  engine::GameObject& machine = ArtSprite(world, "Machine", "Machine/Body", {0, 4.72f, 2}, 20);
  ArtSprite(world, "Spout", "Machine/Spout", {0, -2.604f, -0.1f}, 22, &machine.transform());
  engine::GameObject& cup = world.CreateObject("Cup");
  cup.transform().SetPosition(kCupPosition);
  ArtSprite(world, "CupBack", "Cup/Back", {0, 0, 0}, 30, &cup.transform());
  ArtSprite(world, "CupBody", "Cup/Body", {0, 0, -0.1f}, 32, &cup.transform());

  engine::GameObject& blobs = world.CreateObject("DemoLiquid");
  auto& liquid = blobs.AddComponent<DemoLiquid>();
  FillCup(world, liquid, blobs.transform());
  // The stream ends at the surface of the fill: -2.667 - 0.9 = -3.567.
  liquid.streamBottom = kCupPosition.y + kLiquidTop;
  for (int i = 0; i < kStreamBlobs; ++i) {
    liquid.stream.emplace_back(Blob(world, blobs.transform(), {0.0f, kSpoutY, 0.0f}, kStrawberry));
  }
  BuildLiquidRendering(world, look);
}

void BuildLiquidDemo(engine::World& world) {
  BuildLiquidDemo(world, LiquidLook{});
}

}  // namespace dm
