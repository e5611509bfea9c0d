#pragma once

#include <cstdint>
#include <memory>

namespace engine {
class Material;
class Shader;
class ShaderLibrary;
}  // namespace engine

namespace dm {

/// Which build of the liquid shader ("liquid", see assets/shaders/liquid.frag) draws a look.
struct LiquidVariant {
  /// Both steps in one pass, the field step alone (at the effect image's size), or the on-screen step.
  enum class Pass : std::uint8_t { OnePass, Field, Surface };

  Pass pass = Pass::OnePass;
  int style = -1;           ///< the style built in, 0 to 4; -1 reads it at run time
  bool oneSpawner = false;  ///< only the first spawner entry is in use

  friend bool operator==(const LiquidVariant&, const LiquidVariant&) = default;
};

/// The build of `pass` for the values `material` holds: the one-spawner path while the second "_styles"
/// entry is unused; the style built in, that of "_toon" or, when styles are read per spawner
/// ("useMultipleStylesPerScene"), of the one entry in use. Several entries read per spawner, or an unknown
/// style, leave the style to run time.
[[nodiscard]] LiquidVariant VariantFor(const engine::Material& material, LiquidVariant::Pass pass) noexcept;

/// That build, compiled on first use; null when it does not build (logged by the library).
[[nodiscard]] std::shared_ptr<engine::Shader> LiquidShader(engine::ShaderLibrary& shaders,
                                                           const LiquidVariant& variant);

}  // namespace dm
