#include "engine/physics/rigidbody_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "fluid/fluxon_spawner.h"
#include "fluid/metaball_particle_class.h"
#include "fluid/render/resize_quad_effect_controller.h"
#include "fluid/spawners_manager.h"

namespace dm {
namespace {

constexpr double kMixSeconds = 0.5;
constexpr float kSameColorSquaredDistance = 1e-10f;

[[nodiscard]] bool SameColor(const glm::vec4& a, const glm::vec4& b) noexcept {
  const glm::vec4 difference = a - b;
  return glm::dot(difference, difference) < kSameColorSquaredDistance;
}

}  // namespace

void Fluxon_Spawner::ChangeColor(std::int32_t newColorId, const glm::vec4& color) {
  colorId = newColorId;
  FillColor = color;
}

// The change check is the same for every slot, so it runs once per round instead of once per particle.
void Fluxon_Spawner::QuietUpdate() {
  if (particles.empty()) return;
  SetWaterParams(FillColor, StrokeColor, AlphaCutOff, 0.0f);
  for (const auto& slot : particles) {
    MetaballParticleClass* particle = slot.Get();
    if (!particle) continue;
    if (!particle->Active()) particle->SetColor(FillColor);
    particle->Velocity_Limiter_X = SpeedLimiterX;
    particle->Velocity_Limiter_Y = SpeedLimiterY;
    ApplyPhysicsSettings(*particle);
  }
}

std::optional<glm::vec4> Fluxon_Spawner::MixColor(float /*duration*/) {
  glm::vec3 sum(0.0f);
  int mixed = 0;
  for (const auto& slot : particles) {
    const MetaballParticleClass* particle = slot.Get();
    const engine::SpriteRenderer* renderer = particle ? particle->sr() : nullptr;
    if (!renderer || !particle->Active()) continue;
    sum += glm::vec3(renderer->color());
    ++mixed;
  }
  if (mixed == 0) return std::nullopt;
  const glm::vec4 mean(sum / static_cast<float>(mixed), 1.0f);
  OnMixColor.Invoke(mean);
  for (const auto& slot : particles) {
    MetaballParticleClass* particle = slot.Get();
    engine::SpriteRenderer* renderer = particle ? particle->sr() : nullptr;
    if (!renderer || !particle->Active()) continue;
    engine::tween::Color(*renderer, mean, kMixSeconds).SetEase(engine::Ease::Linear);
  }
  return mean;
}

// A spawner given no material of its own draws through the scene's render quad, so its settings must
// reach that quad's material; the quad may also be built after the spawner, hence the retry on each check.
bool Fluxon_Spawner::TakeQuadMaterial() {
  if (WaterMaterial) return false;
  ResizeQuadEffectController* quad = ResizeQuadEffectController::Existing();
  if (!quad || !quad->liquidMaterial()) return false;
  WaterMaterial = quad->liquidMaterial();
  return true;
}

void Fluxon_Spawner::SetWaterParams(const glm::vec4& fill, const glm::vec4& fresnel, float alphaCutoff,
                                    float /*multiplier*/) {
  if (TakeQuadMaterial()) forceToRefresh = true;
  const bool unchanged = SameColor(fill, lastFillColor) && SameColor(StrokeColor, lastStrokeColor) &&
                         SameColor(fresnel, lastFresnelColor) && alphaCutoff == lastAlphaCutOff &&
                         AlphaStroke == lastAlphaStroke && SameColor(TintColor, lastTintColor) &&
                         Intensity == lastIntensity && LensMag == lastLensMag &&
                         Distortion == lastDistortion && DistortionSpeed == lastDistortionSpeed &&
                         GlossOffset == lastGlossOffset && FluxonType == lastTypeID && !forceToRefresh;
  if (!unchanged) {
    SpawnersManager::ChangeSpawnerValues(Acting());
    lastFillColor = fill;
    lastStrokeColor = StrokeColor;
    lastFresnelColor = fresnel;
    lastAlphaCutOff = alphaCutoff;
    lastAlphaStroke = AlphaStroke;
    lastTintColor = TintColor;
    lastIntensity = Intensity;
    lastLensMag = LensMag;
    lastDistortion = Distortion;
    lastDistortionSpeed = DistortionSpeed;
    lastGlossOffset = GlossOffset;
    lastTypeID = FluxonType;
    forceToRefresh = false;
  }
  if (Sorting != lastSorting) {
    lastSorting = Sorting;
    SpawnersManager::SetSorting(Sorting);
  }
}

}  // namespace dm
