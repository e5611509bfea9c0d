/*
 * Spawns, moves and draws short-lived quads held in a fixed pool whose first aliveCount entries
 * are the live ones. Play() rewinds the burst clock; each Update() then moves the live particles,
 * emits the bursts that have come due and closes the play once nothing is left. AppendGeometry()
 * only reads the live entries, so drawing does not advance the simulation. Two flags track a play:
 * playing allows further bursts, while finishPending means the stop action is still owed.
 */
#include "engine/fx/particle_effect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

constexpr float kTurn = 6.28318530718f;  // radians in a full turn
constexpr float kBurstDueSlack = 1e-5f;  // a burst due within float noise of now counts as due

float Draw(Random& random, const FloatRange& range) noexcept {
  return random.Range(range.min, range.max);
}

}  // namespace

ParticleEffect::ParticleEffect(const ParticleSettings& settings)
    : current(SanitisedSettings(settings, "ParticleEffect")), pool(current.maxParticles) {}

void ParticleEffect::SetSettings(const ParticleSettings& settings) {
  current = SanitisedSettings(settings, gameObject().Name());
  pool.resize(current.maxParticles);
  pool.shrink_to_fit();
  // Live particles fill the front of the pool, so a smaller pool cuts off the tail: 100 alive in a
  // pool cut to 64 leaves 64.
  aliveCount = std::min(aliveCount, pool.size());
}

// Particles still in flight from an earlier play are kept; only the clock and the burst count
// start over.
void ParticleEffect::Play() {
  playing = true;
  finishPending = true;
  playClock = 0.0f;
  burstsEmitted = 0;
  EmitDueBursts();
}

// finishPending stays set, so a later Update() still runs the stop action once the last particle
// is gone.
void ParticleEffect::Stop(StopMode mode) noexcept {
  playing = false;
  if (mode == StopMode::Clear) Clear();
}

void ParticleEffect::Clear() noexcept {
  aliveCount = 0;
}

int ParticleEffect::Emit(int count) {
  const Transform& placement = transform();
  const glm::vec3 origin = placement.position();
  const glm::vec3 up3 = placement.rotation() * glm::vec3{0.0f, 1.0f, 0.0f};
  const glm::vec2 upInPlane{up3.x, up3.y};
  const float upLength = glm::length(upInPlane);
  // An up axis pointing along z leaves almost nothing in the plane to normalise, so world up
  // stands in and no division by zero occurs.
  const glm::vec2 up = upLength > 1e-6f ? upInPlane / upLength : glm::vec2{0.0f, 1.0f};
  int emitted = 0;
  while (emitted < count && aliveCount < pool.size()) {
    Spawn(pool[aliveCount++], origin, up);
    ++emitted;
  }
  return emitted;
}

// Draws every start value in a fixed order, so one seed always yields the same particle.
void ParticleEffect::Spawn(Particle& particle, const glm::vec3& origin, const glm::vec2& up) {
  Random& random = world().random();
  glm::vec2 offset{0.0f};
  if (current.emitRadius > 0.0f) offset = random.InsideUnitCircle() * current.emitRadius;
  const float turn = glm::radians(random.Range(-current.coneAngle, current.coneAngle));
  const float cosTurn = std::cos(turn);
  const float sinTurn = std::sin(turn);
  // Rotates up by turn, anticlockwise for positive angles: up (0, 1) turned by 90 degrees gives
  // (-1, 0).
  const glm::vec2 direction{up.x * cosTurn - up.y * sinTurn, up.x * sinTurn + up.y * cosTurn};

  particle.position = origin + glm::vec3{offset, 0.0f};
  particle.velocity = direction * Draw(random, current.startSpeed);
  particle.size = Draw(random, current.startSize);
  particle.rotation = glm::radians(Draw(random, current.startRotation));
  particle.spin = glm::radians(Draw(random, current.spin));
  particle.flipRate = Draw(random, current.flipRate) * kTurn;
  particle.flipPhase = random.Range(0.0f, kTurn);
  particle.lifetime = Draw(random, current.lifetime);
  particle.age = 0.0f;
  // SanitisedSettings() puts white into an empty list, so there is always a colour to pick.
  particle.color =
      current.colors[static_cast<std::size_t>(random.Range(0, static_cast<int>(current.colors.size())))];
}

void ParticleEffect::OnEnable() {
  if (playOnEnable) Play();
}

void ParticleEffect::OnDisable() {
  // Whatever was in flight belongs to the last use; a pooled effect comes back empty.
  playing = false;
  // Left set, this would run the stop action on the first Update() after the object is enabled
  // again without a new Play().
  finishPending = false;
  Clear();
}

void ParticleEffect::Update() {
  const float deltaSeconds = world().time().deltaTime;
  // Moving comes before emitting, so particles from the bursts below are first drawn at their
  // start position with age 0.
  Simulate(deltaSeconds);
  if (playing) {
    playClock += deltaSeconds;
    EmitDueBursts();
  }
  FinishIfDone();
}

void ParticleEffect::Simulate(float deltaSeconds) noexcept {
  // Exponential decay multiplies out the same however time is sliced: with drag 3.2, one step of
  // 0.1 s keeps exp(-0.32), about 0.73, and so do two steps of 0.05 s.
  const float keptVelocity = std::exp(-current.drag * deltaSeconds);
  const glm::vec2 gravityStep = current.gravity * deltaSeconds;
  // Swaying happens across the fall; with no gravity to fall along, across the x axis.
  const float gravityLength = glm::length(current.gravity);
  const glm::vec2 across = gravityLength > 0.0f
                               ? glm::vec2{-current.gravity.y, current.gravity.x} / gravityLength
                               : glm::vec2{1.0f, 0.0f};
  const glm::vec2 swayAtFullTilt = across * current.flutter;
  std::size_t index = 0;
  while (index < aliveCount) {
    Particle& particle = pool[index];
    particle.age += deltaSeconds;
    if (particle.age >= particle.lifetime) {
      particle = pool[--aliveCount];  // the last live particle takes the dead one's slot
      // The index stays put because this slot now holds a particle not yet moved this frame. If
      // the dead one was itself the last, the loop ends.
      continue;
    }
    particle.velocity = (particle.velocity + gravityStep) * keptVelocity;
    // The sway is a glide on top of the flight, not a force, so it swings to and fro without drifting.
    const glm::vec2 sway = swayAtFullTilt * std::sin(particle.flipPhase);
    particle.position += glm::vec3{(particle.velocity + sway) * deltaSeconds, 0.0f};
    // Wrapping keeps the angle small enough to stay precise; fmod keeps the sign, so a negative
    // spin gives angles between minus one turn and 0.
    particle.rotation = std::fmod(particle.rotation + particle.spin * deltaSeconds, kTurn);
    particle.flipPhase = std::fmod(particle.flipPhase + particle.flipRate * deltaSeconds, kTurn);
    ++index;
  }
}

void ParticleEffect::EmitDueBursts() {
  // Burst n is due at startDelay + n * burstInterval, and a long frame catches up on several: with
  // no delay and an interval of 0.1, a clock of 0.25 releases bursts 0, 1 and 2.
  while (burstsEmitted < current.burstCycles &&
         playClock + kBurstDueSlack >=
             current.startDelay + static_cast<float>(burstsEmitted) * current.burstInterval) {
    // Counted even if the pool is full, so particles that find no room are dropped and not
    // retried.
    ++burstsEmitted;
    Emit(current.burstCount);
  }
}

void ParticleEffect::FinishIfDone() {
  if (!finishPending || aliveCount > 0) return;
  // The pool can be empty between two bursts or during the start delay; that gap must not end the
  // play.
  if (playing && burstsEmitted < current.burstCycles) return;
  playing = false;
  finishPending = false;
  if (stopAction == StopAction::Deactivate) gameObject().SetActive(false);
}

void ParticleEffect::AppendGeometry(std::vector<SpriteVertex>& vertices,
                                    std::vector<std::uint32_t>& indices) const {
  for (const Particle& particle : Particles()) {
    glm::vec4 color = particle.color;
    const float fadeSpan = current.fadeOutFraction * particle.lifetime;
    // With a lifetime of 2 and a fraction of 0.25 the fade covers the last 0.5 s, so at age 1.75
    // alpha is halved. A fraction of 0 skips the division.
    if (fadeSpan > 0.0f) color.a *= std::clamp((particle.lifetime - particle.age) / fadeSpan, 0.0f, 1.0f);
    float halfWidth = particle.size * 0.5f;
    float halfHeight = halfWidth;
    if (current.shape == ParticleShape::Paper) {
      // Tumbling about its own long axis: seen edge-on it narrows, past edge-on it shows its back.
      const float facing = std::cos(particle.flipPhase);
      halfWidth *= std::abs(facing);
      // halfHeight was copied before the narrowing, so the height stays fixed while the width
      // swings.
      halfHeight *= current.paperAspect;
      if (facing < 0.0f) color = glm::vec4{glm::vec3{color} * current.paperBackShade, color.a};
    }
    const glm::vec2 alongX = glm::vec2{std::cos(particle.rotation), std::sin(particle.rotation)} * halfWidth;
    const glm::vec2 alongY =
        glm::vec2{-std::sin(particle.rotation), std::cos(particle.rotation)} * halfHeight;
    const glm::vec3 right{alongX, 0.0f};
    const glm::vec3 up{alongY, 0.0f};
    // Taken before the four pushes, so it is the index of this quad's bottom left corner, which
    // both triangles share.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back({particle.position - right - up, {0.0f, 0.0f}, color});
    vertices.push_back({particle.position + right - up, {1.0f, 0.0f}, color});
    vertices.push_back({particle.position + right + up, {1.0f, 1.0f}, color});
    vertices.push_back({particle.position - right + up, {0.0f, 1.0f}, color});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
}

}  // namespace engine
