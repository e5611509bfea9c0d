/*
 * Builds the settings for one burst of tumbling paper; they are plain data until a ParticleEffect
 * takes them in and checks them.
 */
#include "engine/fx/particle_effect.h"

namespace engine {
namespace {

// The shop's accent colours, bright enough to read against the cream walls.
constexpr glm::vec4 Rgb(int red, int green, int blue) noexcept {
  // Channels run from 0 to 255, e.g. mint's green 214 becomes about 0.84.
  return {static_cast<float>(red) / 255.0f, static_cast<float>(green) / 255.0f,
          static_cast<float>(blue) / 255.0f, 1.0f};
}

}  // namespace

ParticleSettings ParticleEffect::ConfettiPreset() {
  ParticleSettings confetti;
  // Room for a full burst plus 70 pieces of a second one played before the first has died.
  confetti.maxParticles = 160;
  confetti.burstCount = 90;
  confetti.burstCycles = 1;
  confetti.coneAngle = 32.0f;
  confetti.emitRadius = 0.2f;
  confetti.startSpeed = {16.0f, 28.0f};
  confetti.startSize = {0.22f, 0.36f};
  confetti.startRotation = {0.0f, 360.0f};
  confetti.spin = {-220.0f, 220.0f};
  confetti.flipRate = {0.7f, 2.0f};
  confetti.lifetime = {2.8f, 3.8f};
  confetti.gravity = {0.0f, -6.0f};
  // One second keeps exp(-3.2), about 4%, of the launch speed; falling then settles near 6 / 3.2 =
  // 1.9 units per second.
  confetti.drag = 3.2f;
  confetti.flutter = 1.2f;
  confetti.fadeOutFraction = 0.3f;
  confetti.paperAspect = 0.55f;
  confetti.paperBackShade = 0.9f;
  confetti.shape = ParticleShape::Paper;
  confetti.colors = {
      Rgb(124, 214, 184),  // mint
      Rgb(255, 171, 128),  // peach
      Rgb(255, 120, 160),  // strawberry
      Rgb(255, 214, 92),   // lemon
      Rgb(64, 190, 204),   // teal
      Rgb(184, 150, 240),  // lilac
  };
  return confetti;
}

}  // namespace engine
