/*
 * Keeps one row of shader parameters per spawner, spread over ten parallel lists that share an
 * index. ChangeSpawnerValues is the main path: it finds the row by hash code or appends one,
 * copies the spawner's fields into it and uploads the lists to that spawner's material. The upload
 * goes to one material, so other materials keep their older arrays until their own spawner is
 * pushed. Calls that need a registry build it on demand through Initialize, while deletion leaves
 * a missing registry missing.
 */
#include "fluid/spawners_manager.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "fluid/fluxon_spawner.h"
#include "fluid/metaball_particle_class.h"
#include "fluid/render/resize_quad_effect_controller.h"

namespace dm {
namespace {

using engine::Shader;

constexpr engine::ShaderProperty kColors = Shader::PropertyId("_colors");
constexpr engine::ShaderProperty kCutoffs = Shader::PropertyId("_cutoffs");
constexpr engine::ShaderProperty kMultipliers = Shader::PropertyId("_multipliers");
constexpr engine::ShaderProperty kFresnels = Shader::PropertyId("_fresnels");
constexpr engine::ShaderProperty kStyles = Shader::PropertyId("_styles");
constexpr engine::ShaderProperty kLens = Shader::PropertyId("_lens");
constexpr engine::ShaderProperty kMags = Shader::PropertyId("_mags");
constexpr engine::ShaderProperty kSpeeds = Shader::PropertyId("_speeds");
constexpr engine::ShaderProperty kGlossOffset = Shader::PropertyId("_glossOffset");
constexpr engine::ShaderProperty kToon = Shader::PropertyId("_toon");
constexpr engine::ShaderProperty kMultipleStyles = Shader::PropertyId("useMultipleStylesPerScene");
constexpr engine::ShaderProperty kGammaColor = Shader::PropertyId("isGammaColor");
// Not in the per-spawner arrays: the refracting styles carry Intensity in "_multipliers", so their tint and
// edge width travel beside "_toon", as the pushed spawner's.
constexpr engine::ShaderProperty kTintColor = Shader::PropertyId("_TintColor");
constexpr engine::ShaderProperty kEdgeWidth = Shader::PropertyId("_EdgeWidth");

constexpr std::string_view kEffectQuadName = "EffectQuad";
constexpr std::string_view kEffectCameraName = "1-EffectCamera";
constexpr float kSameFillTolerance = 0.01f;
constexpr float kGamma = 2.2f;
constexpr float kDefaultCutOffStroke = 0.3f;
const glm::vec4 kOpaqueBlack{0.0f, 0.0f, 0.0f, 1.0f};

// Gives the shader arrays one fixed length whatever the list holds: three entries are followed by
// seven fillers, and of twelve entries the last two are dropped.
template <class T>
std::array<T, SpawnersManager::kMaxSpawners> Padded(const std::vector<T>& list, const T& filler) {
  std::array<T, SpawnersManager::kMaxSpawners> padded;
  padded.fill(filler);
  std::copy_n(list.begin(), std::min(list.size(), padded.size()), padded.begin());
  return padded;
}

// Decides which spawner field goes into the shared multiplier slot: Intensity for these two
// styles, AlphaStroke for the others.
[[nodiscard]] bool IsRefracting(Fluxon_Spawner::EnumTypes style) noexcept {
  return style == Fluxon_Spawner::EnumTypes::Refracting || style == Fluxon_Spawner::EnumTypes::Refract_Glossy;
}

[[nodiscard]] std::vector<Fluxon_Spawner*> AllSpawners(const engine::World& world) {
  std::vector<Fluxon_Spawner*> spawners;
  world.FindObjectsOfType(spawners, true);
  return spawners;
}

}  // namespace

// The colour matters only on creation; an existing registry comes back untouched. Leftovers are
// destroyed before the new holder is made, because DestroyExisting searches by name and would
// otherwise find the new one.
SpawnersManager& SpawnersManager::Initialize(const glm::vec4& color) {
  if (SpawnersManager* existing = instance.Get()) return *existing;
  DestroyExisting();
  engine::GameObject& holder = engine::World::Current().CreateObject(std::string(kObjectName));
  SpawnersManager& created = holder.AddComponent<SpawnersManager>();
  instance = created;
  created.Prepare(color);
  return created;
}

// A registry object by name goes first; without one, any leftover registry components go.
void SpawnersManager::DestroyExisting() {
  engine::World& world = engine::World::Current();
  if (engine::GameObject* named = world.Find(kObjectName)) {
    world.DestroyImmediate(*named);
    return;
  }
  std::vector<SpawnersManager*> leftovers;
  world.FindObjectsOfType(leftovers, true);
  // Handles are taken before anything is destroyed: two leftovers on one object list it twice, and
  // after the first destruction the second handle yields null instead of a dangling pointer.
  std::vector<engine::Ref<engine::GameObject>> holders;
  for (SpawnersManager* leftover : leftovers) holders.emplace_back(leftover->gameObject());
  for (const auto& holder : holders) {
    if (engine::GameObject* object = holder.Get()) world.DestroyImmediate(*object);
  }
}

void SpawnersManager::Prepare(const glm::vec4& color) {
  _arrayColors.fill(color);
  _arrayCutOffStroke.fill(kDefaultCutOffStroke);
  // Reserving ten does not cap the lists; an eleventh spawner still gets a row but is cut off in
  // Padded.
  if (!spawnersID.empty()) return;
  spawnersID.reserve(kMaxSpawners);
  FillColorByID.reserve(kMaxSpawners);
  CuttOffByID.reserve(kMaxSpawners);
  MultiplierByID.reserve(kMaxSpawners);
  FresnelColorByID.reserve(kMaxSpawners);
  StyleByID.reserve(kMaxSpawners);
  LensSizeByID.reserve(kMaxSpawners);
  MagnitudeByID.reserve(kMaxSpawners);
  SpeedByID.reserve(kMaxSpawners);
  GlossOffsetByID.reserve(kMaxSpawners);
}

// Alpha is left out, and the three channels must all be closer than 0.01: a red of 0.500 against
// 0.505 matches if green and blue match too, while 0.50 against 0.52 is enough to tell the colours
// apart.
bool SpawnersManager::FillColorTaken(const glm::vec4& color) const noexcept {
  return std::any_of(FillColorByID.begin(), FillColorByID.end(), [&color](const glm::vec4& taken) {
    return std::abs(taken.r - color.r) < kSameFillTolerance &&
           std::abs(taken.g - color.g) < kSameFillTolerance &&
           std::abs(taken.b - color.b) < kSameFillTolerance;
  });
}

void SpawnersManager::RegisterSpawner(Fluxon_Spawner& spawner) {
  SpawnersManager& registry = Initialize(spawner.StrokeColor);
  // Two spawners of one fill colour could not be told apart in the image, so the newcomer moves.
  if (registry.FillColorTaken(spawner.FillColor)) {
    // The new colour is written back into the spawner itself, so its field and the registry row
    // agree. A base of 0.40 with an upward nudge gives 0.41; alpha becomes 0.9.
    engine::Random& random = engine::World::Current().random();
    std::array<float, 3> nudge{};
    for (float& sign : nudge) sign = random.Value01() > 0.5f ? kSameFillTolerance : -kSameFillTolerance;
    std::array<float, 3> base{};
    for (float& value : base) value = random.Value01();
    spawner.FillColor = {base[0] + nudge[0], base[1] + nudge[1], base[2] + nudge[2], 0.9f};
  }
  registry.Append(spawner);
  spawner.HashID = static_cast<std::int32_t>(registry.spawnersID.size()) - 1;
}

// The value lists get their new slot before WriteValues runs, because that method indexes into
// them without a bounds check. A list left out here would fall out of step with the keys.
void SpawnersManager::Append(Fluxon_Spawner& spawner) {
  spawnersID.push_back(spawner.GetHashCode());
  FillColorByID.emplace_back();
  CuttOffByID.emplace_back();
  MultiplierByID.emplace_back();
  FresnelColorByID.emplace_back();
  StyleByID.emplace_back();
  LensSizeByID.emplace_back();
  MagnitudeByID.emplace_back();
  SpeedByID.emplace_back();
  GlossOffsetByID.emplace_back();
  WriteValues(spawnersID.size() - 1, spawner);
}

void SpawnersManager::WriteValues(std::size_t index, const Fluxon_Spawner& spawner) {
  FillColorByID[index] = spawner.FillColor;
  CuttOffByID[index] = spawner.AlphaCutOff;
  MultiplierByID[index] = IsRefracting(spawner.FluxonType) ? spawner.Intensity : spawner.AlphaStroke;
  FresnelColorByID[index] = spawner.StrokeColor;
  StyleByID[index] = static_cast<float>(spawner.FluxonType);
  LensSizeByID[index] = spawner.LensMag;
  MagnitudeByID[index] = spawner.Distortion;
  SpeedByID[index] = spawner.DistortionSpeed;
  GlossOffsetByID[index] = spawner.GlossOffset;
}

// HashID is only a cached row number and is refreshed on each call, since a deletion shifts later
// rows: after row 1 of three goes, the spawner at 2 sits at 1 but still holds 2 until it is pushed
// again. The lookup therefore uses the hash code.
void SpawnersManager::ChangeSpawnerValues(Fluxon_Spawner& spawner) {
  SpawnersManager& registry = Initialize(spawner.StrokeColor);
  const auto& keys = registry.spawnersID;
  const auto at = std::find(keys.begin(), keys.end(), spawner.GetHashCode());
  if (at == keys.end()) {
    // This may change the spawner's fill colour and sets HashID, so the write below stores the
    // colour finally chosen.
    RegisterSpawner(spawner);
  } else {
    spawner.HashID = static_cast<std::int32_t>(at - keys.begin());
  }
  registry.WriteValues(static_cast<std::size_t>(spawner.HashID), spawner);
  registry.WriteMaterial(spawner);
}

void SpawnersManager::WriteMaterial(const Fluxon_Spawner& spawner) const {
  engine::Material* material = spawner.WaterMaterial.get();
  // A spawner without a material still keeps its row, so its values appear in the arrays pushed
  // for other spawners.
  if (!material) return;
  constexpr float kMissing = -1.0f;
  const auto colors = Padded(FillColorByID, kOpaqueBlack);
  const auto fresnels = Padded(FresnelColorByID, kOpaqueBlack);
  material->SetColorArray(kColors, colors);
  material->SetFloatArray(kCutoffs, Padded(CuttOffByID, kMissing));
  material->SetFloatArray(kMultipliers, Padded(MultiplierByID, kMissing));
  material->SetColorArray(kFresnels, fresnels);
  material->SetFloatArray(kStyles, Padded(StyleByID, kMissing));
  material->SetFloatArray(kLens, Padded(LensSizeByID, kMissing));
  material->SetFloatArray(kMags, Padded(MagnitudeByID, kMissing));
  material->SetFloatArray(kSpeeds, Padded(SpeedByID, kMissing));
  material->SetFloatArray(kGlossOffset, Padded(GlossOffsetByID, kMissing));
  material->SetFloat(kToon, static_cast<float>(spawner.FluxonType));
  material->SetFloat(kMultipleStyles, useMultipleStylesPerScene ? 1.0f : 0.0f);
  material->SetFloat(kGammaColor, kRendersInGammaSpace ? 1.0f : 0.0f);
  material->SetColor(kTintColor, spawner.TintColor);
  material->SetFloat(kEdgeWidth, spawner.AlphaStroke);
}

// Goes through the stored reference and not Initialize, so removing a spawner cannot create a
// registry. A spawner without a row is ignored.
void SpawnersManager::DeleteSpawnerValues(const Fluxon_Spawner& spawner) {
  SpawnersManager* registry = instance.Get();
  if (!registry) return;
  const auto& keys = registry->spawnersID;
  const auto at = std::find(keys.begin(), keys.end(), spawner.GetHashCode());
  if (at != keys.end()) registry->EraseAt(static_cast<std::size_t>(at - keys.begin()));
}

// The same index leaves all ten lists, which keeps a spawner's values under its key. The index
// must be in range; DeleteSpawnerValues passes only positions it has found.
void SpawnersManager::EraseAt(std::size_t index) {
  const auto erase = [index](auto& list) { list.erase(list.begin() + static_cast<std::ptrdiff_t>(index)); };
  erase(spawnersID);
  erase(FillColorByID);
  erase(CuttOffByID);
  erase(MultiplierByID);
  erase(FresnelColorByID);
  erase(StyleByID);
  erase(LensSizeByID);
  erase(MagnitudeByID);
  erase(SpeedByID);
  erase(GlossOffsetByID);
}

// The keys go too, so the next ChangeSpawnerValues of a spawner finds no row and appends a new
// one. Arrays already uploaded to materials are not touched.
void SpawnersManager::clearColorBuffers() noexcept {
  spawnersID.clear();
  FillColorByID.clear();
  CuttOffByID.clear();
  MultiplierByID.clear();
  FresnelColorByID.clear();
  StyleByID.clear();
  LensSizeByID.clear();
  MagnitudeByID.clear();
  SpeedByID.clear();
  GlossOffsetByID.clear();
}

void SpawnersManager::SetSorting(int order) {
  SpawnersManager& registry = Initialize(glm::vec4(1.0f));
  // The lookup by name runs only while the stored reference is empty; if the quad is still not
  // found, the order is dropped and not remembered for later.
  if (!registry.quadEffect) {
    if (const engine::GameObject* quad = engine::World::Current().Find(kEffectQuadName)) {
      registry.quadEffect = quad->GetComponent<ResizeQuadEffectController>();
    }
  }
  if (ResizeQuadEffectController* quad = registry.quadEffect.Get()) quad->SetSorting(order);
}

void SpawnersManager::SetFresnelColor(const glm::vec4& color) {
  SpawnersManager& registry = Initialize(color);
  engine::World& world = engine::World::Current();
  if (!registry.fresnelCamera) {
    if (const engine::GameObject* holder = world.Find(kEffectCameraName)) {
      registry.fresnelCamera = holder->GetComponent<engine::Camera>();
    }
  }
  // Only the spawners' fields change here. The registry rows and materials take up the colour when
  // ChangeSpawnerValues next runs for a spawner.
  for (Fluxon_Spawner* spawner : AllSpawners(world)) spawner->StrokeColor = color;
  if (engine::Camera* camera = registry.fresnelCamera.Get()) {
    camera->SetBackgroundColor({color.r, color.g, color.b, 0.0f});
  }
}

void SpawnersManager::fetchAllParticles() {
  std::vector<MetaballParticleClass*> found;
  world().FindObjectsOfType(found, true);
  // The previous fetch is replaced, not extended, and handles let GetAllParticles skip a particle
  // that has since been destroyed.
  _allparticles.assign(found.begin(), found.end());
}

std::vector<MetaballParticleClass*> SpawnersManager::GetAllParticles() {
  SpawnersManager& registry = Initialize(kOpaqueBlack);
  registry.fetchAllParticles();
  std::vector<MetaballParticleClass*> particles;
  particles.reserve(registry._allparticles.size());
  for (const auto& fetched : registry._allparticles) {
    if (MetaballParticleClass* particle = fetched.Get()) particles.push_back(particle);
  }
  return particles;
}

// Comparing against the first spawner is enough: if the others all equal it, they equal one
// another. A single spawner gives false. The comparison is exact, and FillColor, LensMag and
// AlphaStroke are not part of it, so spawners that differ only there count as one style.
bool SpawnersManager::StylesDiffer(const std::vector<Fluxon_Spawner*>& spawners) noexcept {
  if (spawners.empty()) return false;
  const Fluxon_Spawner& first = *spawners.front();
  return std::any_of(spawners.begin() + 1, spawners.end(), [&first](const Fluxon_Spawner* other) {
    return other->FluxonType != first.FluxonType || other->GlossOffset != first.GlossOffset ||
           other->DistortionSpeed != first.DistortionSpeed || other->Distortion != first.Distortion ||
           other->Intensity != first.Intensity || other->AlphaCutOff != first.AlphaCutOff ||
           other->StrokeColor != first.StrokeColor || other->TintColor != first.TintColor;
  });
}

// The style flag is settled before the pushes, so every material gets the right one at once.
void SpawnersManager::CleanSceneCache() {
  engine::World& world = engine::World::Current();
  // Matches are gathered before anything is destroyed, so the object list is not altered while it
  // is being walked. If destroying one parent takes another with it, the null check below skips
  // the second.
  std::vector<engine::Ref<engine::GameObject>> poolParents;
  for (const auto& object : world.Objects()) {
    if (object->Name().find(Fluxon_Spawner::kParentNameID) != std::string::npos)
      poolParents.emplace_back(*object);
  }
  for (const auto& parent : poolParents) {
    if (engine::GameObject* object = parent.Get()) world.DestroyImmediate(*object);
  }
  DestroyExisting();
  instance.Reset();
  const std::vector<Fluxon_Spawner*> spawners = AllSpawners(world);
  if (spawners.empty()) return;
  SpawnersManager& registry = Initialize(spawners.front()->StrokeColor);
  registry.useMultipleStylesPerScene = StylesDiffer(spawners);
  // Rows are given in list order, so of two spawners with the same fill colour the later one is
  // recoloured.
  for (Fluxon_Spawner* spawner : spawners) ChangeSpawnerValues(*spawner);
}

void SpawnersManager::ReloadAllSpawners() {
  Initialize(kOpaqueBlack).forceToClearColorBuffers = true;
}

// A channel of 0.5 becomes about 0.73, while 0 and 1 stay as they are. Channels must not be
// negative, since pow with a fractional exponent then gives NaN.
glm::vec4 SpawnersManager::LinearToGamma(const glm::vec4& color) noexcept {
  constexpr float kToGamma = 1.0f / kGamma;
  return {std::pow(color.r, kToGamma), std::pow(color.g, kToGamma), std::pow(color.b, kToGamma), color.a};
}

// Undoes LinearToGamma up to rounding: 0.5 becomes about 0.22. Negative channels give NaN here
// too.
glm::vec4 SpawnersManager::GammaToLinear(const glm::vec4& color) noexcept {
  return {std::pow(color.r, kGamma), std::pow(color.g, kGamma), std::pow(color.b, kGamma), color.a};
}

// The comparison is strict, so a tolerance of 0 gives false even for equal values.
bool SpawnersManager::isCloseTo(float a, float b, float tolerance) const noexcept {
  return std::abs(a - b) < tolerance;
}

void SpawnersManager::setFloatToShader(std::string_view propertyName, float value,
                                       engine::Material& material) const {
  material.SetFloat(propertyName, value);
}

}  // namespace dm
