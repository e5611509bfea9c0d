#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "fluid/fluid_names.h"

namespace engine {
class Material;
class World;
}  // namespace engine

namespace dm {

class ResizeQuadEffectController;

/// Render styles of the liquid, as the material's "_toon" reads them.
enum class LiquidStyle : std::uint8_t {
  Regular = 0,
  Refracting = 1,
  Toon = 2,
  Glossy = 3,
  RefractGlossy = 4
};

/// How the liquid looks until the spawners push their own values.
struct LiquidLook {
  int sampleSize = 128;                     ///< effect image width in pixels
  int fieldScale = 1;                       ///< field image size in effect images, each side
  LiquidStyle style = LiquidStyle::Glossy;  ///< render style
  float alphaCutOff = 0.2f;                 ///< coverage where the liquid starts
  float alphaStroke = 0.2f;                 ///< coverage width of the edge line above the cut-off
  glm::vec4 strokeColor{4 / 255.0f, 156 / 255.0f, 1.0f, 1.0f};  ///< edge line colour
  glm::vec4 fillColor{1.0f};                            ///< fill colour the first spawner entry is matched by
  glm::vec4 tintColor{0.0f, 112 / 255.0f, 1.0f, 1.0f};  ///< refracting tint
  float intensity = 0.5f;                               ///< refracting tint strength
  float lensMag = 1.2f;                                 ///< lens bend at the liquid's rims
  float distortion = 3.0f;                              ///< ripple size in texels of a 128-wide image
  float distortionSpeed = 4.0f;                         ///< ripple speed, radians per game second
  float glossOffset = 1.0f;                             ///< highlight shift from the rim
  int sortingOrder = fluid::kLiquidSortingOrder;        ///< the quad's sorting order in the main camera
  std::uint32_t backgroundMask = ~0u;  ///< layers the background camera draws (liquid left out)
};

/// Builds the liquid cameras under a "LiquidCameras" object that follows the main camera:
/// "0-BGCamera" (background image), "1-EffectCamera" (layer 4 into the effect image) and its child
/// "EffectQuad" (mesh renderer with the liquid material and the ResizeQuadEffectController), and
/// "2-FieldCamera" with its child "FieldQuad" (the smoothing step, layer 7). The main camera stops drawing
/// layers 4 and 7. Needs a main camera; returns the quad, or null (one log line) without one.
ResizeQuadEffectController* BuildLiquidRendering(engine::World& world, const LiquidLook& look);

/// Writes `look` into the liquid material as one spawner entry plus the scalar values.
void ApplyLiquidLook(engine::Material& material, const LiquidLook& look);

}  // namespace dm
