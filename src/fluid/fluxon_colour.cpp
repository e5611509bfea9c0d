#include "engine/fx/trail_renderer.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"
#include "engine/tween/tween_manager.h"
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
  // One tween moves every mixed particle's colour: a tween per particle cost an allocation each in the
  // frame the cup is covered. Those active now are mixed; their start colours are read when it begins.
  mixFrom.assign(particles.size(), glm::vec4(-1.0f));
  for (std::size_t i = 0; i < particles.size(); ++i) {
    const MetaballParticleClass* particle = particles[i].Get();
    if (!particle || !particle->sr() || !particle->Active()) continue;
    mixFrom[i] = glm::vec4(0.0f);
    // A mixed drink is shaken in its cup: the trails would keep the pour's colours and, left behind by
    // the swinging glass, show them outside it. The next pour sets each particle's trail up again.
    if (engine::TrailRenderer* trail = particle->tr()) {
      trail->Clear();
      trail->SetEnabled(false);
    }
  }
  mixTo = mean;
  engine::TweenManager& tweens = world().tweens();
  if (mixTween) tweens.Kill(mixTween);
  mixTween = tweens
                 .Create(
                     *this, kMixSeconds, [this] { BeginColourMix(); },
                     [this](float progress) { ApplyColourMix(progress); })
                 .SetEase(engine::Ease::Linear)
                 .Handle();
  return mean;
}

void Fluxon_Spawner::BeginColourMix() {
  for (std::size_t i = 0; i < particles.size() && i < mixFrom.size(); ++i) {
    if (mixFrom[i].a < 0.0f) continue;
    const MetaballParticleClass* particle = particles[i].Get();
    const engine::SpriteRenderer* renderer = particle ? particle->sr() : nullptr;
    if (renderer) mixFrom[i] = renderer->color();
  }
}

void Fluxon_Spawner::ApplyColourMix(float progress) {
  for (std::size_t i = 0; i < particles.size() && i < mixFrom.size(); ++i) {
    if (mixFrom[i].a < 0.0f) continue;
    MetaballParticleClass* particle = particles[i].Get();
    engine::SpriteRenderer* renderer = particle ? particle->sr() : nullptr;
    if (renderer) renderer->SetColor(mixFrom[i] + (mixTo - mixFrom[i]) * progress);
  }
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
