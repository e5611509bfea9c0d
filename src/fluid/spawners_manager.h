#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "engine/routine/behaviour.h"
#include "engine/scene/object.h"

namespace engine {
class Camera;
class Material;
}  // namespace engine

namespace dm {

class Fluxon_Spawner;
class MetaballParticleClass;
class ResizeQuadEffectController;

/// The scene-wide registry of liquid shader parameters: one entry per spawner in ten parallel lists,
/// written into each spawner's material as arrays of exactly kMaxSpawners entries.
class SpawnersManager final : public engine::Behaviour {
 public:
  /// Spawners the shader tells apart; longer lists are cut, shorter ones padded.
  static constexpr std::size_t kMaxSpawners = 10;
  /// Name of the registry's scene object.
  static constexpr std::string_view kObjectName = "Fluxon_SpawnersManager";
  /// Whether our pipeline blends in gamma space (no sRGB framebuffer), written as "isGammaColor".
  static constexpr bool kRendersInGammaSpace = true;

  /// The registry, or null before the first Initialize.
  [[nodiscard]] static SpawnersManager* Existing() noexcept { return instance.Get(); }

  /// Creates the registry when there is none, removing leftovers first.
  static SpawnersManager& Initialize(const glm::vec4& color);
  /// Registers the spawner if needed, writes its values and pushes every array to its material.
  static void ChangeSpawnerValues(Fluxon_Spawner& spawner);
  /// Appends an entry for the spawner; a fill colour already taken is replaced by a random one.
  static void RegisterSpawner(Fluxon_Spawner& spawner);
  /// Removes the spawner's entry; later entries move down by one.
  static void DeleteSpawnerValues(const Fluxon_Spawner& spawner);
  /// Sets the render quad's sorting order.
  static void SetSorting(int order);
  /// Gives every spawner this edge colour and the effect camera this background (alpha 0).
  static void SetFresnelColor(const glm::vec4& color);
  /// Every particle component in the scene, active or not.
  static std::vector<MetaballParticleClass*> GetAllParticles();
  /// Destroys every pool parent and the registry, then pushes every spawner again.
  static void CleanSceneCache();
  /// Initialize with opaque black, then asks for the colour buffers to be cleared.
  static void ReloadAllSpawners();
  /// Raises r, g and b to the power 1/2.2; alpha unchanged.
  [[nodiscard]] static glm::vec4 LinearToGamma(const glm::vec4& color) noexcept;
  /// Raises r, g and b to the power 2.2; alpha unchanged.
  [[nodiscard]] static glm::vec4 GammaToLinear(const glm::vec4& color) noexcept;

  /// Fills `_allparticles` with every particle component in the scene.
  void fetchAllParticles();
  /// Empties the ten lists.
  void clearColorBuffers() noexcept;
  /// True when |a - b| is below the tolerance.
  [[nodiscard]] bool isCloseTo(float a, float b, float tolerance) const noexcept;
  /// Sets one float property on the material.
  void setFloatToShader(std::string_view propertyName, float value, engine::Material& material) const;

  bool forceToClearColorBuffers = true;        ///< kept for tools; nothing reads it
  bool useMultipleStylesPerScene = true;       ///< written as the float "useMultipleStylesPerScene"
  bool ColorSpaceGamma = true;                 ///< kept for tools; nothing reads it
  std::vector<std::int32_t> spawnersID;        ///< registry keys: each spawner's hash code
  std::vector<glm::vec4> FillColorByID;        ///< per spawner: FillColor
  std::vector<float> CuttOffByID;              ///< per spawner: AlphaCutOff
  std::vector<float> MultiplierByID;           ///< per spawner: Intensity (refracting styles) or AlphaStroke
  std::vector<glm::vec4> FresnelColorByID;     ///< per spawner: StrokeColor
  std::vector<float> StyleByID;                ///< per spawner: FluxonType as a number
  std::vector<float> LensSizeByID;             ///< per spawner: LensMag
  std::vector<float> MagnitudeByID;            ///< per spawner: Distortion
  std::vector<float> SpeedByID;                ///< per spawner: DistortionSpeed
  std::vector<float> GlossOffsetByID;          ///< per spawner: GlossOffset
  std::array<glm::vec4, 12> _arrayColors{};    ///< the colour given at creation; not read afterwards
  std::array<float, 12> _arrayCutOffStroke{};  ///< 0.3 each; not read afterwards
  engine::Ref<engine::Camera> fresnelCamera;   ///< the effect camera, found by name
  engine::Ref<ResizeQuadEffectController> quadEffect;             ///< the render quad, found by name
  std::vector<engine::Ref<MetaballParticleClass>> _allparticles;  ///< every particle at the last fetch

 private:
  static void DestroyExisting();
  void Prepare(const glm::vec4& color);
  void Append(Fluxon_Spawner& spawner);
  void WriteValues(std::size_t index, const Fluxon_Spawner& spawner);
  void EraseAt(std::size_t index);
  void WriteMaterial(const Fluxon_Spawner& spawner) const;
  [[nodiscard]] bool FillColorTaken(const glm::vec4& color) const noexcept;
  [[nodiscard]] static bool StylesDiffer(const std::vector<Fluxon_Spawner*>& spawners) noexcept;

  static inline engine::Ref<SpawnersManager> instance;
};

}  // namespace dm
