#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

/// Closed range a per-particle start value is drawn from, uniformly.
struct FloatRange {
  float min = 0.0f;
  float max = 0.0f;
};

/// What each particle looks like.
enum class ParticleShape : std::uint8_t {
  Circle,  ///< a square quad showing the whole texture, meant for a round sprite
  Paper,   ///< a small rectangle that flips while it tumbles: its width follows |cos(flip phase)|
};

/// How a ParticleEffect is emitted, moves and looks; world units, seconds and degrees throughout.
struct ParticleSettings {
  std::size_t maxParticles = 64;  ///< pool size; emission beyond it is dropped
  int burstCount = 16;            ///< particles per burst
  int burstCycles = 1;            ///< bursts per Play()
  float burstInterval = 0.1f;     ///< seconds between bursts of one Play()
  float startDelay = 0.0f;        ///< seconds from Play() to the first burst
  float coneAngle = 180.0f;       ///< half-angle around the object's up; 180 emits all round
  float emitRadius = 0.0f;        ///< particles start inside a disc of this radius
  FloatRange startSpeed{1.0f, 2.0f};
  FloatRange startSize{0.1f, 0.2f};  ///< side of the quad (width of a paper piece)
  FloatRange startRotation{0.0f, 360.0f};
  FloatRange spin{-90.0f, 90.0f};   ///< degrees per second, in the plane
  FloatRange flipRate{0.5f, 1.5f};  ///< paper flips, in turns per second
  FloatRange lifetime{1.0f, 1.5f};
  glm::vec2 gravity{0.0f, 0.0f};  ///< acceleration in world units per second squared
  float flutter = 0.0f;           ///< sideways glide speed at full tilt of the flip, so falling pieces sway
  float drag = 0.0f;              ///< velocity loses this fraction per second (exponentially)
  float fadeOutFraction = 0.25f;  ///< last part of each life over which alpha falls to 0
  float paperAspect = 0.5f;       ///< paper height over width
  float paperBackShade = 0.9f;    ///< colour factor while a paper piece shows its back
  ParticleShape shape = ParticleShape::Circle;
  std::vector<glm::vec4> colors{glm::vec4{1.0f}};  ///< each particle takes one at random
};

/// A copy with bad values made safe (reversed ranges swapped, negatives and empty lists fixed), one
/// log line per fix naming `owner`.
[[nodiscard]] ParticleSettings SanitisedSettings(ParticleSettings settings, std::string_view owner);

}  // namespace engine
