#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/fx/particle_settings.h"
#include "engine/render/sprite_vertex.h"
#include "engine/scene/component.h"

namespace engine {

/// One live particle of a ParticleEffect, in world space.
struct Particle {
  glm::vec3 position{0.0f};
  glm::vec2 velocity{0.0f};
  glm::vec4 color{1.0f};
  float size = 0.0f;
  float rotation = 0.0f;   ///< radians
  float spin = 0.0f;       ///< radians per second
  float flipPhase = 0.0f;  ///< radians; paper width follows |cos| of it
  float flipRate = 0.0f;   ///< radians per second
  float age = 0.0f;
  float lifetime = 0.0f;
};

/// What a ParticleEffect does once a played effect has finished.
enum class StopAction : std::uint8_t {
  None,
  Deactivate,  ///< deactivates the object, so a pooled effect can be handed out again
};

/// How Stop() treats particles already in flight.
enum class StopMode : std::uint8_t { LetLive, Clear };

/// Bursts of simple particles (confetti, sparks) from the object's position, simulated in world space
/// on the game clock in a fixed pool that never grows after construction or SetSettings.
/// All randomness comes from the World's seeded generator, so a seed replays the same bursts.
class ParticleEffect final : public Component {
 public:
  explicit ParticleEffect(const ParticleSettings& settings = {});

  /// A festive confetti burst in the shop's palette: paper pieces shot upward that tumble and drift down.
  [[nodiscard]] static ParticleSettings ConfettiPreset();

  bool playOnEnable = false;                 ///< Play() each time the component becomes enabled
  StopAction stopAction = StopAction::None;  ///< runs once a play has stopped and its last particle died
  int sortingOrder = 0;                      ///< draw order among sprites of the same layer
  std::string texturePath = "UI/White";      ///< a round sprite for Circle particles; any white one for Paper
  BlendMode blendMode = BlendMode::Alpha;

  [[nodiscard]] const ParticleSettings& settings() const noexcept { return current; }
  /// Replaces the settings (bad values are logged and fixed); resizes the pool, dropping the newest
  /// particles that no longer fit.
  void SetSettings(const ParticleSettings& settings);

  /// Starts the bursts of one play from the beginning; a burst due at once is emitted before this returns.
  void Play();
  /// Ends playing: no further bursts; particles in flight live out their lives or are cleared.
  void Stop(StopMode mode = StopMode::LetLive) noexcept;
  /// Emits `count` particles now, as many as the pool has room for; returns how many were emitted.
  int Emit(int count);
  /// Removes every live particle at once.
  void Clear() noexcept;

  /// True from Play() until Stop() or until its bursts are out and their last particle has died.
  [[nodiscard]] bool isPlaying() const noexcept { return playing; }
  [[nodiscard]] std::size_t AliveCount() const noexcept { return aliveCount; }
  [[nodiscard]] std::size_t Capacity() const noexcept { return pool.size(); }
  [[nodiscard]] std::span<const Particle> Particles() const noexcept { return {pool.data(), aliveCount}; }

  /// Appends one quad per live particle (corners anticlockwise from the bottom left, uv 0..1), indices
  /// counted from the vertices already in `vertices`.
  void AppendGeometry(std::vector<SpriteVertex>& vertices, std::vector<std::uint32_t>& indices) const;

  /// Plays when playOnEnable is set.
  void OnEnable() override;
  /// Stops and clears without running the stop action, so a pooled effect comes back empty.
  void OnDisable() override;
  /// Moves particles and due bursts on the game clock; runs the stop action once a play has finished.
  void Update() override;

 private:
  void Spawn(Particle& particle, const glm::vec3& origin, const glm::vec2& up);
  void Simulate(float deltaSeconds) noexcept;
  void EmitDueBursts();
  void FinishIfDone();

  ParticleSettings current;
  std::vector<Particle> pool;
  std::size_t aliveCount = 0;
  float playClock = 0.0f;  // game seconds since Play()
  int burstsEmitted = 0;
  bool playing = false;
  bool finishPending = false;  // played and the stop action has not yet run
};

}  // namespace engine
