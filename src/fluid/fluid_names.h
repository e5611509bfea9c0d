#pragma once

#include <string_view>

namespace dm::fluid {

/// Module tag of every log line of the fluid package.
inline constexpr std::string_view kLog = "fluid";
/// Tag the colour blend looks for on neighbours, and the spawner's default particle tag.
inline constexpr std::string_view kLiquidTag = "Metaball_liquid";
/// Physics layer of liquid particles; only the effect camera draws it. The one definition of it.
inline constexpr int kLiquidLayer = 4;
/// Layer of the liquid's render quad: the main camera draws it, the background camera must not, since the
/// quad samples the very image that camera fills.
inline constexpr int kLiquidSurfaceLayer = 6;
/// Layer of the quad that smooths the effect image into the liquid's field image: only the field camera
/// draws it.
inline constexpr int kLiquidFieldLayer = 7;
/// Sorting order of the liquid's render quad in the main camera.
inline constexpr int kLiquidSortingOrder = 31;
/// Sorting order of the particles' trails in the effect image: below every blob (order 0), so all trails
/// go in one draw and all blobs in another, instead of two draws per moving particle.
inline constexpr int kTrailSortingOrder = -1;
/// Radius of a particle's blob picture ("Fluid/Blob", 4 units across) per unit of the particle's scale.
inline constexpr float kBlobRadiusPerScale = 2.0f;
/// Name of the child that carries a particle's glow.
inline constexpr std::string_view kGlowChildName = "_glow";

}  // namespace dm::fluid
