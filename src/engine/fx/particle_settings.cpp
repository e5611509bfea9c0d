/*
 * Repairs particle settings so that the simulation can rely on ordered ranges, sizes and times
 * that are not negative, and at least one colour. Each repair logs a warning with the owner and
 * the field. The pool size, gravity and shape pass through as given.
 */
#include "engine/fx/particle_settings.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr std::string_view kModule = "fx";
constexpr float kShortestLifetime = 0.01f;  // a particle must live at least one sliver of a frame

void OrderRange(FloatRange& range, std::string_view field, std::string_view owner) {
  if (range.min <= range.max) return;
  log::Warn(kModule, "{}: {} range {}..{} is reversed; using {}..{}", owner, field, range.min, range.max,
            range.max, range.min);
  std::swap(range.min, range.max);
}

void ClampField(float& value, float low, float high, std::string_view field, std::string_view owner) {
  const float fixed = std::clamp(value, low, high);
  // clamp returns an in-range value unchanged, so exact comparison is enough to tell whether a
  // repair was needed.
  if (fixed == value) return;
  log::Warn(kModule, "{}: {} {} is outside {}..{}; using {}", owner, field, value, low, high, fixed);
  value = fixed;
}

void AtLeastZero(int& value, std::string_view field, std::string_view owner) {
  if (value >= 0) return;
  log::Warn(kModule, "{}: {} {} is negative; using 0", owner, field, value);
  value = 0;
}

}  // namespace

ParticleSettings SanitisedSettings(ParticleSettings settings, std::string_view owner) {
  // In effect no upper limit: fields clamped with it are really only bounded from below.
  constexpr float kHuge = 1e9f;
  OrderRange(settings.startSpeed, "startSpeed", owner);
  OrderRange(settings.startSize, "startSize", owner);
  OrderRange(settings.startRotation, "startRotation", owner);
  OrderRange(settings.spin, "spin", owner);
  OrderRange(settings.flipRate, "flipRate", owner);
  OrderRange(settings.lifetime, "lifetime", owner);
  // Both ends get the same bounds, which keeps the order set above: a lifetime of 0.5..-1 is
  // swapped to -1..0.5 and then becomes 0.01..0.5.
  ClampField(settings.startSize.min, 0.0f, kHuge, "startSize.min", owner);
  ClampField(settings.startSize.max, 0.0f, kHuge, "startSize.max", owner);
  ClampField(settings.lifetime.min, kShortestLifetime, kHuge, "lifetime.min", owner);
  ClampField(settings.lifetime.max, kShortestLifetime, kHuge, "lifetime.max", owner);
  AtLeastZero(settings.burstCount, "burstCount", owner);
  // Zero is valid: such a play emits no bursts and finishes as soon as no particle is alive.
  AtLeastZero(settings.burstCycles, "burstCycles", owner);
  ClampField(settings.burstInterval, 0.0f, kHuge, "burstInterval", owner);
  ClampField(settings.startDelay, 0.0f, kHuge, "startDelay", owner);
  ClampField(settings.coneAngle, 0.0f, 180.0f, "coneAngle", owner);
  ClampField(settings.emitRadius, 0.0f, kHuge, "emitRadius", owner);
  ClampField(settings.flutter, 0.0f, kHuge, "flutter", owner);
  ClampField(settings.drag, 0.0f, kHuge, "drag", owner);
  ClampField(settings.fadeOutFraction, 0.0f, 1.0f, "fadeOutFraction", owner);
  ClampField(settings.paperAspect, 0.01f, 100.0f, "paperAspect", owner);
  ClampField(settings.paperBackShade, 0.0f, 1.0f, "paperBackShade", owner);
  if (settings.colors.empty()) {
    log::Warn(kModule, "{}: colour list is empty; using white", owner);
    // The single value fills all four channels, giving opaque white. Spawn() indexes into this
    // list, so it must not stay empty.
    settings.colors.emplace_back(1.0f);
  }
  return settings;
}

}  // namespace engine
