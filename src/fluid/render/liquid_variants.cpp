/*
 * Turns the values a liquid material holds into a shader build. VariantFor reduces the material to
 * a small comparable key, and LiquidShader translates that key into preprocessor defines for the
 * shader library. Neither keeps state, so a caller can compare keys and fetch a shader only when
 * they differ.
 */
#include "fluid/render/liquid_variants.h"

#include <array>
#include <cmath>
#include <span>
#include <string_view>

#include "engine/render/material.h"
#include "engine/render/shader.h"

namespace dm {
namespace {

constexpr std::string_view kLiquidShader = "liquid";
constexpr engine::ShaderProperty kToon = engine::Shader::PropertyId("_toon");
constexpr engine::ShaderProperty kMultipleStyles = engine::Shader::PropertyId("useMultipleStylesPerScene");
constexpr engine::ShaderProperty kStyles = engine::Shader::PropertyId("_styles");
// Halfway between the marker and style 0, so the test does not hinge on exact float equality.
constexpr float kUnusedEntry = -0.5f;  // "_styles" marks unused entries with -1
// Indexed by style number; the array's size also bounds both range checks.
constexpr std::array<std::string_view, 5> kStyleDefines{"LIQUID_STYLE 0", "LIQUID_STYLE 1", "LIQUID_STYLE 2",
                                                        "LIQUID_STYLE 3", "LIQUID_STYLE 4"};

}  // namespace

LiquidVariant VariantFor(const engine::Material& material, LiquidVariant::Pass pass) noexcept {
  LiquidVariant variant;
  variant.pass = pass;
  const std::span<const float> styles = material.GetFloatArray(kStyles);
  // Only the second entry is tested, so entries must be filled from the front: {3, -1} counts as
  // one spawner, {3, 1} does not.
  variant.oneSpawner = styles.size() < 2 || styles[1] < kUnusedEntry;
  // With styles read per spawner, a single entry still has one style: its own.
  const bool perSpawner = material.GetFloat(kMultipleStyles) > 0.5f;
  if (perSpawner && !variant.oneSpawner) return variant;
  // Rounding turns 2.9999 into 3; an empty array gives -1, which the range check rejects.
  const float style =
      std::round(perSpawner ? (styles.empty() ? -1.0f : styles[0]) : material.GetFloat(kToon));
  if (style >= 0.0f && style < static_cast<float>(kStyleDefines.size()))
    variant.style = static_cast<int>(style);
  return variant;
}

std::shared_ptr<engine::Shader> LiquidShader(engine::ShaderLibrary& shaders, const LiquidVariant& variant) {
  // Three slots suffice because the two pass defines exclude each other.
  std::array<std::string_view, 3> defines{};
  std::size_t count = 0;
  if (variant.pass == LiquidVariant::Pass::Field) defines[count++] = "LIQUID_FIELD_PASS";
  if (variant.pass == LiquidVariant::Pass::Surface) defines[count++] = "LIQUID_SURFACE_PASS";
  if (variant.style >= 0 && variant.style < static_cast<int>(kStyleDefines.size())) {
    defines[count++] = kStyleDefines[static_cast<std::size_t>(variant.style)];
  }
  if (variant.oneSpawner) defines[count++] = "LIQUID_ONE_SPAWNER";
  return shaders.Get(kLiquidShader, std::span<const std::string_view>(defines.data(), count));
}

}  // namespace dm
