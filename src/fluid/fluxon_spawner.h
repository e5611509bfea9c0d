#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/physics/physics_types.h"
#include "engine/routine/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "fluid/fluid_names.h"
#include "fluid/fluxon_events.h"

namespace engine {
class Collider2D;
class GameObject;
class Material;
class Template;
}  // namespace engine

namespace dm {

class MetaballParticleClass;

/// One body of liquid: a fixed pool of particles built once and switched on and off, the settings each
/// emitted particle gets, the look of the liquid (pushed to the shader registry) and its events.
class Fluxon_Spawner final : public engine::Behaviour {
 public:
  /// Particles emitted over time, or placed once inside a shape.
  enum class EmissionType { ParticleSystem = 0, FillerCollider = 1 };
  /// Shape kind of a filler; kept for level templates.
  enum class FillerColliderType { Box = 0, Circle = 1, Polygon = 2 };
  /// Render style of the liquid.
  enum class EnumTypes { Regular = 0, Refracting = 1, Toon = 2, Glossy = 3, Refract_Glossy = 4 };

  /// A small emission order kept for level templates; no operation uses it.
  struct microSpawn {
    microSpawn(glm::vec3 position, std::int32_t count, glm::vec2 velocity)
        : pos(position), amount(count), initVel(velocity) {}
    glm::vec3 pos;
    std::int32_t amount;
    glm::vec2 initVel;
  };

  // Identity and look.
  engine::Ref<Fluxon_Spawner> instance;  ///< acts for this spawner in start, stop and registration
  std::int32_t HashID = -1;              ///< index in the shader registry; -1 = not registered
  EnumTypes FluxonType = EnumTypes::Regular;
  EmissionType FluxonEmissionType = EmissionType::ParticleSystem;

  // Pool and particles.
  const engine::Template* DropObject = nullptr;                    ///< template every particle is made from
  std::vector<engine::Ref<engine::GameObject>> WaterDropsObjects;  ///< the pool, one slot per particle
  std::string ParticlesTag = std::string(fluid::kLiquidTag);       ///< tag given to every particle
  int ParticlesLayer = -1;              ///< layer given to every particle; -1 keeps the template's
  float size = 0.45f;                   ///< particle local scale (x and y)
  bool ScaleDown = false;               ///< particles shrink while they live
  float LifeTime = 5.0f;                ///< seconds; 0 or less lives until recycled
  float DelayBetweenParticles = 0.05f;  ///< pause between emitted particles
  float TrailStartSize = 0.4f;          ///< trail start width; 0 or less switches trails off
  float TrailEndSize = 0.4f;            ///< trail end width
  float TrailDelay = 0.1f;              ///< trail time in seconds

  // Shader parameters.
  std::shared_ptr<engine::Material> WaterMaterial;         ///< liquid material receiving the registry arrays
  std::int32_t Sorting = 0;                                ///< sorting order of the rendered liquid
  glm::vec4 FillColor{0.0f, 112.0f / 255.0f, 1.0f, 1.0f};  ///< colour of particles emitted from now on
  glm::vec4 StrokeColor{4.0f / 255.0f, 156.0f / 255.0f, 1.0f, 1.0f};  ///< edge colour
  bool Blending = false;                                   ///< particles blend colours with neighbours
  float AlphaCutOff = 0.2f;                                ///< shader threshold
  float AlphaStroke = 0.2f;                                ///< shader edge width
  glm::vec4 TintColor{0.0f, 112.0f / 255.0f, 1.0f, 1.0f};  ///< tint of the refracting styles
  float Intensity = 0.5f;                                  ///< refraction intensity
  float LensMag = 1.2f;                                    ///< lens magnification
  float Distortion = 3.0f;                                 ///< distortion magnitude
  float DistortionSpeed = 4.0f;                            ///< distortion speed
  bool GlowEffect = false;                                 ///< particles get a "_glow" child
  glm::vec4 GlowColor{1.0f, 1.0f, 1.0f, 0.4f};             ///< glow colour
  float GlowSize = 1.5f;                                   ///< glow scale
  std::int32_t GlowSortingOrder = -1;                      ///< glow sorting order
  float GlossOffset = 1.0f;                                ///< gloss offset

  // Motion and physics.
  glm::vec2 initSpeed{1.0f, -1.8f};                    ///< start velocity of the instant emission
  float Speed = 20.0f;                                 ///< speed of the pour and the timed emission
  std::optional<engine::PhysicsMaterial2D> PhysicMat;  ///< given to each particle's body and collider
  float ColliderSize = 0.95f;                          ///< particle collider radius in local units
  bool AutoMass = true;                                ///< body mass from the collider area
  float Mass = 1.0f;                                   ///< body mass when AutoMass is off
  float LinearDrag = 0.0f;
  float AngularDrag = 0.0f;
  float GravityScale = 1.0f;
  bool FreezeRotation = false;
  glm::vec2 SpeedLimiterX{-300.0f, 300.0f};  ///< (min, max) horizontal velocity
  glm::vec2 SpeedLimiterY{-300.0f, 300.0f};  ///< (min, max) vertical velocity

  // Emission.
  bool SimulateOnAwake = true;   ///< run a timed emission 0.25 s after start
  std::int32_t DropCount = 100;  ///< pool size
  bool Loop = true;              ///< the timed emission goes on after a full cycle
  std::int32_t DropsUsed = 0;    ///< emitted particles minus deactivated ones since last set to 0
  bool DynamicChanges = true;    ///< the instant emission re-applies size and shader parameters

  // Fill detection and events.
  FluxonEvents OnValidateShapeFill;  ///< a watched shape is filled: (spawner object, shape object)
  std::vector<engine::Ref<engine::Collider2D>> ShapeFillCollider2D;  ///< shapes watched for filling
  std::int32_t ShapeFillCollider2DCount = 3;                         ///< wanted number of watched shapes
  float ShapeFillAccuracy = 1.0f;         ///< share of the particles that fills a shape
  FluxonEvents OnCollisionEnterList;      ///< a particle touched something: (particle, other)
  FluxonEvents OnSpawnerAboutStart;       ///< a timed emission starts: (spawner object, null)
  FluxonEvents OnSpawnerAboutEnd;         ///< a timed emission completed a cycle: (spawner object, null)
  FluxonEvents OnSpawnerEmitingParticle;  ///< a timed emission emitted: (spawner object, particle)
  /// MixColor computed the mean colour; the level manager takes it as its current colour.
  ListenerList<const glm::vec4&> OnMixColor;

  // Kept from level templates; nothing reads them.
  FillerColliderType FluxonFillerType = FillerColliderType::Box;
  bool FillerColliderMasked = false;
  std::string FluxonRenderType;
  std::string FluxonVersion = "1.2";
  bool PersistentFluid = false;
  bool StyleByID = false;
  std::int32_t ColorScheme = 1;
  bool SimulateInEditor = false;
  bool SimulateInPlayMode = false;

  // Pool (fluxon_pool.cpp).
  /// Destroys any old pool and builds DropCount inactive particles; then a timed emission if asked.
  void SetupParticles(bool spawnAfterCreated);
  /// SetupParticles(true).
  void SetupAndThenSpawn() { SetupParticles(true); }
  /// Stops every emission and deactivates every particle; DropsUsed becomes 0.
  void Restore();
  /// Restore on `instance`.
  void StopSpawner();
  /// Asks running emissions to stop at their next step and clears IsSpawning; particles stay.
  void StopSpawning();
  /// Spawn(DefaultCount) on `instance`.
  void RunSpawner();
  /// Pool size after the last build.
  [[nodiscard]] std::int32_t AllBallsCount() const noexcept { return allBallsCount; }
  /// Whether an emission routine runs (or a non-looping one ended without a stop).
  [[nodiscard]] bool IsSpawning() const noexcept { return isSpawning; }
  /// Particle count handed to spawn calls; set to AllBallsCount by Restore.
  [[nodiscard]] std::int32_t DefaultCount() const noexcept { return defaultCount; }
  /// The particle of pool slot `slot`, or null for an empty or out-of-range slot.
  [[nodiscard]] MetaballParticleClass* ParticleAt(std::size_t slot) const noexcept;
  /// The pool parent object, or null before the first build.
  [[nodiscard]] engine::GameObject* PoolParent() const noexcept { return poolParent.Get(); }
  /// Name prefix of pool parents; the spawner's instance number follows it.
  static constexpr std::string_view kParentNameID = "FluxonParticlesID_";

  // Emission (fluxon_emission.cpp).
  /// Starts the pour: one particle at once, then one per DelayBetweenParticles until stopped.
  void SimulateSpawnWater();
  /// Ends the pour at once; emitted particles are not affected.
  void StopSimulateSpawnWater();
  /// Spawn(DefaultCount).
  void Spawn() { Spawn(defaultCount); }
  /// DropsUsed = 0; instant emission of up to `count` when the pause is exactly 0, else a timed emission.
  void Spawn(std::int32_t count);
  /// Timed emission; the arguments do not change what is emitted.
  void Spawn(std::int32_t count, glm::vec3 pos);
  /// Timed emission after `delay` seconds; the other arguments do not change what is emitted.
  void Spawn(std::int32_t count, glm::vec3 pos, glm::vec2 InitVelocity, float delay);
  /// Instant emission limited by DefaultCount.
  void SpawnAll();

  // Colour and shader parameters (fluxon_colour.cpp).
  /// Colour and identifier of the particles poured from now on.
  void ChangeColor(std::int32_t colorId, const glm::vec4& color);
  /// Colour identifier given to poured particles.
  [[nodiscard]] std::int32_t id() const noexcept { return colorId; }
  /// Turns every active particle into their mean colour over 0.5 s; returns that colour, or nothing
  /// (and changes nothing) when no particle is active. `duration` is not used.
  std::optional<glm::vec4> MixColor(float duration);
  /// Pushes the spawner's values to the registry when one of them changed; sorting likewise.
  void SetWaterParams(const glm::vec4& fill, const glm::vec4& fresnel, float alphaCutoff, float multiplier);
  /// The liquid material.
  [[nodiscard]] const std::shared_ptr<engine::Material>& GetCurrentMaterial() const noexcept {
    return WaterMaterial;
  }

  // Fill detection (fluxon_fill_detection.cpp).
  /// Re-arms fill detection after 0.2 s.
  void RestoreCheckingFillShape();
  /// Whether a fill was detected and detection waits to be re-armed.
  [[nodiscard]] bool FillCheckComplete() const noexcept { return checkOnFillComplete; }

  // Events.
  void InvokeOnShapeFill(engine::GameObject* object, engine::GameObject* results);       ///< see above
  void InvokeOnCollisionEnter2D(engine::GameObject* object, engine::GameObject* other);  ///< see above
  void InvokeOnSpawnerStart(engine::GameObject* object);                                 ///< see above
  void InvokeOnSpawnerEnd(engine::GameObject* object);                                   ///< see above
  void InvokeOnSpawnerEmittinEachParticle(engine::GameObject* object,
                                          engine::GameObject* particle);  ///< see above

  /// Key of this spawner in the shader registry.
  [[nodiscard]] std::int32_t GetHashCode() const noexcept;
  /// Engine instance number, part of the pool parent's name.
  [[nodiscard]] std::uint32_t InstanceNumber() const noexcept { return Id().index; }
  /// Whether a circle on `layer` lies in the main camera's view (false where nothing is drawn).
  [[nodiscard]] bool IsInView(glm::vec2 position, float radius, int layer);

  /// Takes this spawner as its own `instance` when none is set.
  void Awake() override;
  /// Registers with the shader registry and begins the start routine (emission or quiet update).
  void Start() override;
  /// Fill-detection check, and the quiet update once the start routine has begun it.
  void Update() override;
  /// A fill check ends with the object's routines, so it no longer counts as running.
  void OnDisable() override;
  /// Leaves the registry and destroys the pool.
  void OnDestroy() override;

 private:
  struct ViewCache {
    std::int64_t frame = -1;
    bool drawn = false;
    std::uint32_t layers = 0;
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
  };

  engine::Routine StartSequence();
  void QuietUpdate();
  bool EnsurePool();
  void DestroyPool();
  bool AdoptParticle(engine::GameObject& object, int layer);
  /// Puts a particle back under the pool parent, keeping its world placement.
  void ReturnHome(MetaballParticleClass& particle);
  void AddGlow(engine::GameObject& object, const MetaballParticleClass& particle) const;
  void ConfigureTrail(MetaballParticleClass& particle) const;
  void ApplyPhysicsSettings(MetaballParticleClass& particle) const;
  void ApplyEmission(MetaballParticleClass& particle, bool pour);
  void SpawnAllLimited(std::int32_t limit);
  [[nodiscard]] bool RefuseFillerEmission() const;
  [[nodiscard]] int ParticleLayer();
  [[nodiscard]] Fluxon_Spawner& Acting() noexcept;
  bool TakeQuadMaterial();
  engine::Routine PourRoutine();
  engine::Routine TimedRoutine(double initialWait);
  engine::Routine CheckOnFill();
  engine::Routine RearmFillCheck();

  void BeginColourMix();
  void ApplyColourMix(float progress);

  std::vector<engine::Ref<MetaballParticleClass>> particles;  // parallel to WaterDropsObjects
  // The colour mix, parallel to `particles`: each mixed particle's colour when the mix began, alpha -1
  // for one that was not active at the mix.
  std::vector<glm::vec4> mixFrom;
  glm::vec4 mixTo{1.0f};
  engine::TweenHandle mixTween;
  engine::Ref<engine::GameObject> poolParent;
  std::vector<engine::Collider2D*> fillResults;  // overlap buffer of the fill check, sized DropCount
  engine::RoutineHandle simulateRoutine;
  ViewCache view;
  std::int32_t colorId = 0;
  std::int32_t allBallsCount = 0;
  std::int32_t defaultCount = 0;
  std::int32_t usableDropsCount = 0;
  std::int32_t spawnedDrops = 0;
  std::int32_t theIdentifier = 0;
  bool isSpawning = false;
  bool breakLoop = false;
  bool canInvokeAtTheEnd = true;
  bool quietUpdateRunning = false;
  bool lastGlowEnabledValue = false;
  bool checkOnFillRunning = false;
  bool breakCheckOnFill = false;
  bool checkOnFillComplete = false;

  // Last values pushed to the shader registry.
  bool forceToRefresh = false;
  glm::vec4 lastFillColor{0.0f};
  glm::vec4 lastStrokeColor{0.0f};
  glm::vec4 lastFresnelColor{0.0f};
  float lastAlphaCutOff = 0.0f;
  float lastAlphaStroke = 0.0f;
  glm::vec4 lastTintColor{0.0f};
  float lastIntensity = 0.0f;
  float lastLensMag = 0.0f;
  float lastDistortion = 0.0f;
  float lastDistortionSpeed = 0.0f;
  float lastGlossOffset = 0.0f;
  EnumTypes lastTypeID = EnumTypes::Regular;
  std::int32_t lastSorting = 0;
};

}  // namespace dm
