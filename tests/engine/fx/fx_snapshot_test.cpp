// Renders a confetti burst and a trail on the CPU, writes them as pictures under the build tree for a
// person to look at, and checks what a player would notice first: colours, where things go, no gaps.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/fx/cpu_raster.h"
#include "engine/fx/particle_effect.h"
#include "engine/fx/trail_renderer.h"
#include "support/world_fixture.h"

namespace {
using engine::ParticleEffect;
using engine::SpriteVertex;
using engine::TrailRenderer;
using fx_test::CpuRaster;

// A portrait view 9 units wide, like the game camera, at 30 pixels a unit.
constexpr glm::vec2 kViewSize{9.0f, 16.0f};
// Sets picture size as well as detail: one 9 by 16 view becomes 360 by 640 pixels.
constexpr int kPixelsPerUnit = 40;
constexpr glm::vec4 kCream{1.0f, 0.957f, 0.878f, 1.0f};

// The indices count from the start of `vertices`, so several pieces can share one mesh as long as
// each adds its own base.
struct Mesh {
  std::vector<SpriteVertex> vertices;
  std::vector<std::uint32_t> indices;
};

// Moves only the vertices from `fromVertex` on, so panels already laid out stay where they are.
// The indices need no change.
void Shift(Mesh& mesh, std::size_t fromVertex, glm::vec2 by) {
  for (std::size_t i = fromVertex; i < mesh.vertices.size(); ++i)
    mesh.vertices[i].position += glm::vec3{by, 0.0f};
}

// Compares colour only. A pixel nothing was drawn on gives 0, which is what lets the trail test
// detect gaps.
float DistanceFromBackground(const glm::vec4& pixel) {
  return glm::distance(glm::vec3{pixel}, glm::vec3{kCream});
}

// Moments are laid out three to a row, left to right, then top to bottom.
constexpr int kPanelsPerRow = 3;
// The integer division picks the row before the conversion to float. Panel 4 is column 1 of row 1,
// so its offset is (9, -16); lower rows go towards negative y.
glm::vec2 PanelOffset(int panel) {
  return {static_cast<float>(panel % kPanelsPerRow) * kViewSize.x,
          -static_cast<float>(panel / kPanelsPerRow) * kViewSize.y};
}

// Thin plum lines between the panels, so each moment reads as its own view.
void DrawPanelFrames(CpuRaster& raster, int panels) {
  Mesh lines;
  const glm::vec4 plum{0.29f, 0.15f, 0.27f, 1.0f};
  const glm::vec2 half = kViewSize * 0.5f;
  const float thickness = 0.03f;
  for (int panel = 0; panel < panels; ++panel) {
    const glm::vec2 centre = PanelOffset(panel);
    const glm::vec2 corners[] = {centre - half,
                                 {centre.x + half.x, centre.y - half.y},
                                 centre + half,
                                 {centre.x - half.x, centre.y + half.y}};
    for (int side = 0; side < 4; ++side) {
      const glm::vec2 from = corners[side];
      const glm::vec2 to = corners[(side + 1) % 4];
      // The edge turned by 90 degrees and scaled to `thickness`. It is applied on both sides, so a
      // line is 0.06 units wide, about 2.4 pixels.
      const glm::vec2 across = glm::vec2{from.y - to.y, to.x - from.x} / glm::distance(from, to) * thickness;
      const auto base = static_cast<std::uint32_t>(lines.vertices.size());
      for (const glm::vec2 corner : {from - across, from + across, to + across, to - across}) {
        lines.vertices.push_back({glm::vec3{corner, 0.0f}, {0.0f, 0.0f}, plum});
      }
      // Two triangles sharing the diagonal from `base` to `base + 2`; this needs the four corners
      // pushed in order around the quad.
      lines.indices.insert(lines.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
  }
  raster.Fill(lines.vertices, lines.indices);
}

class FxSnapshot : public testing_support::WorldTest {};

// Runs one burst, stores its geometry at six moments as panels of a single film, then checks
// motion from the particles themselves and colour from the rendered pixels.
TEST_F(FxSnapshot, ConfettiBurstShowsThePaletteRisesThenFlutters) {
  // The fixture's world is destroyed before its replacement is built; assignment alone would have
  // both alive for a moment.
  world.reset();
  world = std::make_unique<engine::World>(engine::WorldConfig{20240607});
  engine::GameObject& cannon = world->CreateObject("confetti");
  cannon.transform().SetPosition({0.0f, -5.0f, 0.0f});
  ParticleEffect& effect = cannon.AddComponent<ParticleEffect>(ParticleEffect::ConfettiPreset());
  RunFrames(1);
  effect.Play();

  // A strip of moments after the burst, side by side, one view each.
  const float moments[] = {0.1f, 0.35f, 0.7f, 1.2f, 1.9f, 2.8f};
  constexpr int kPanels = static_cast<int>(std::size(moments));
  Mesh film;
  float elapsed = 0.0f;
  float meanHeightEarly = 0.0f;
  float meanFallLate = 0.0f;
  for (int panel = 0; panel < kPanels; ++panel) {
    // Steps whole frames until the moment is reached. The small margin keeps rounding in the
    // summed time from adding an extra frame.
    while (elapsed + 1e-4f < moments[panel]) {
      RunFrames(1);
      elapsed += static_cast<float>(testing_support::kFrame);
    }
    // Taken before appending, so that Shift moves just this panel's vertices.
    const std::size_t first = film.vertices.size();
    effect.AppendGeometry(film.vertices, film.indices);
    Shift(film, first, PanelOffset(panel));
    float heightSum = 0.0f;
    float fallSum = 0.0f;
    for (const engine::Particle& particle : effect.Particles()) {
      // The cannon stands at y = -5, so adding 5 gives the height above it.
      heightSum += particle.position.y + 5.0f;
      fallSum += -particle.velocity.y;
    }
    // At least 1, so an empty effect gives a mean of 0 and fails the lower bounds below instead of
    // dividing by zero.
    const auto alive = static_cast<float>(std::max<std::size_t>(effect.AliveCount(), 1));
    // Panel 2 is the moment at 0.7 seconds and panel 4 the one at 1.9, so changing `moments` also
    // changes what the limits below are judged against.
    if (panel == 2) meanHeightEarly = heightSum / alive;
    if (panel == 4) meanFallLate = fallSum / alive;
  }

  // Division rounded up: (6 + 3 - 1) / 3 = 2 rows.
  constexpr int kRows = (kPanels + kPanelsPerRow - 1) / kPanelsPerRow;
  // Panel 0 is centred on the origin, so the film starts half a view to its left and ends half a
  // view above it. With two rows it spans (-4.5, -24) to (22.5, 8), which is 27 by 32 units.
  const glm::vec2 filmMin{-kViewSize.x * 0.5f, kViewSize.y * (0.5f - static_cast<float>(kRows))};
  const glm::vec2 filmMax{kViewSize.x * (static_cast<float>(kPanelsPerRow) - 0.5f), kViewSize.y * 0.5f};
  // Uses the same scale on both axes, so shapes are not stretched: 1080 by 1280 pixels.
  CpuRaster filmRaster(kPanelsPerRow * static_cast<int>(kViewSize.x) * kPixelsPerUnit,
                       kRows * static_cast<int>(kViewSize.y) * kPixelsPerUnit, filmMin, filmMax, kCream);
  filmRaster.Fill(film.vertices, film.indices);
  DrawPanelFrames(filmRaster, kPanels);
  EXPECT_TRUE(filmRaster.WritePng(fx_test::SnapshotFolder() / "confetti_burst.png"));

  EXPECT_GT(meanHeightEarly, 3.0f) << "the burst should shoot well up from the cannon";
  EXPECT_GT(meanFallLate, 0.3f) << "pieces should be coming down by then";
  EXPECT_LT(meanFallLate, 4.5f) << "and drift down like paper, not drop like stones";

  constexpr int kPanelWidth = static_cast<int>(kViewSize.x) * kPixelsPerUnit;
  constexpr int kPanelHeight = static_cast<int>(kViewSize.y) * kPixelsPerUnit;
  // Every colour of the palette shows up in the third panel (front or back side of the paper).
  const engine::ParticleSettings preset = ParticleEffect::ConfettiPreset();
  int coloursSeen = 0;
  for (const glm::vec4& colour : preset.colors) {
    bool seen = false;
    for (int y = 0; y < kPanelHeight && !seen; ++y) {
      // Third panel of the top row: columns 720 to 1079, rows 0 to 639. Both loops stop at the
      // first match.
      for (int x = 2 * kPanelWidth; x < 3 * kPanelWidth && !seen; ++x) {
        const glm::vec3 pixel{filmRaster.At(x, y)};
        // A back side is the palette colour times paperBackShade, so either version counts. The
        // tolerance of 0.03 allows for small differences in the drawn colour.
        seen = glm::distance(pixel, glm::vec3{colour}) < 0.03f ||
               glm::distance(pixel, glm::vec3{colour} * preset.paperBackShade) < 0.03f;
      }
    }
    coloursSeen += seen ? 1 : 0;
  }
  EXPECT_EQ(coloursSeen, static_cast<int>(preset.colors.size()));
}

// Moves a ball along a parabola, one position a frame, then draws the trail and samples the
// picture along the points the trail kept.
TEST_F(FxSnapshot, TrailFollowsAThrownArcWithoutGapsAndFadesToTheTail) {
  engine::GameObject& ball = world->CreateObject("ball");
  TrailRenderer& trail = ball.AddComponent<TrailRenderer>(128);
  trail.time = 0.6f;
  trail.minVertexDistance = 0.08f;
  trail.startWidth = 0.5f;
  trail.endWidth = 0.05f;
  trail.startColor = {0.486f, 0.839f, 0.722f, 1.0f};
  trail.endColor = {0.486f, 0.839f, 0.722f, 0.0f};
  // A toss from the lower left, curving over to the right.
  const glm::vec2 start{-3.5f, -5.0f};
  const glm::vec2 launch{3.5f, 13.0f};
  const glm::vec2 gravity{0.0f, -9.0f};
  float seconds = 0.0f;
  for (int frame = 0; frame < 110; ++frame) {
    seconds += static_cast<float>(testing_support::kFrame);
    // The position comes from the total time and not from step-by-step integration, so the arc is
    // exact whatever the frame length.
    const glm::vec2 at = start + launch * seconds + 0.5f * gravity * seconds * seconds;
    ball.transform().SetPosition({at, 0.0f});
    RunFrames(1);
  }
  Mesh mesh;
  trail.AppendGeometry(mesh.vertices, mesh.indices);
  CpuRaster raster(static_cast<int>(kViewSize.x) * kPixelsPerUnit,
                   static_cast<int>(kViewSize.y) * kPixelsPerUnit, -kViewSize * 0.5f, kViewSize * 0.5f,
                   kCream);
  // Drawn before the ball, which then covers the trail's newest end.
  raster.Fill(mesh.vertices, mesh.indices);
  // The ball itself, so the picture reads as a thrown thing with its streak.
  Mesh disc;
  const glm::vec3 centre = ball.transform().position();
  // The texture coordinates run from 0 to 1 across a 0.6 unit square, so the disc sampling cuts a
  // circle of radius 0.3 from it.
  disc.vertices = {{centre + glm::vec3{-0.3f, -0.3f, 0}, {0, 0}, {1.0f, 0.67f, 0.5f, 1}},
                   {centre + glm::vec3{0.3f, -0.3f, 0}, {1, 0}, {1.0f, 0.67f, 0.5f, 1}},
                   {centre + glm::vec3{0.3f, 0.3f, 0}, {1, 1}, {1.0f, 0.67f, 0.5f, 1}},
                   {centre + glm::vec3{-0.3f, 0.3f, 0}, {0, 1}, {1.0f, 0.67f, 0.5f, 1}}};
  disc.indices = {0, 1, 2, 0, 2, 3};
  raster.Fill(disc.vertices, disc.indices, fx_test::SampledTexture::Disc);
  EXPECT_TRUE(raster.WritePng(fx_test::SnapshotFolder() / "trail_arc.png"));

  // Along the kept path the ribbon is unbroken, and it stands out less the older it gets.
  ASSERT_GT(trail.PointCount(), 10u);
  float previousContrast = 0.0f;
  // The contrast check relies on points being ordered from oldest to newest: contrast may rise
  // with the index but not drop. The last point is left out, having no successor to sample
  // towards.
  for (std::size_t i = 0; i + 1 < trail.PointCount(); ++i) {
    const engine::TrailPoint point = trail.Point(i);
    const engine::TrailPoint next = trail.Point(i + 1);
    const float contrastHere = [&] {
      const glm::ivec2 pixel = raster.PixelOf(glm::vec2{point.position});
      // At throws outside the raster, so a path that leaves the view stops the test with an error.
      return DistanceFromBackground(raster.At(pixel.x, pixel.y));
    }();
    // Nearly transparent parts are skipped, because there the ribbon is too close to the
    // background to tell from a gap.
    if (trail.ColorAt(point.age).a > 0.1f) {
      // Samples between the two points as well as at the first, since a break in the ribbon could
      // lie between vertices.
      for (float along = 0.0f; along < 1.0f; along += 0.1f) {
        const glm::vec2 sample = glm::mix(glm::vec2{point.position}, glm::vec2{next.position}, along);
        const glm::ivec2 pixel = raster.PixelOf(sample);
        EXPECT_GT(DistanceFromBackground(raster.At(pixel.x, pixel.y)), 0.01f) << "gap near point " << i;
      }
    }
    // The 0.02 allowance absorbs small differences from sampling at pixel centres; a larger drop
    // from one point to the next means the fade runs the wrong way.
    EXPECT_GE(contrastHere + 0.02f, previousContrast) << "older parts must not be stronger, point " << i;
    previousContrast = contrastHere;
  }
}

}  // namespace
