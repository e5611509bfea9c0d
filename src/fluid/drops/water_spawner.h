#pragma once

#include <cstdint>
#include <memory>

#include "engine/routine/behaviour.h"
#include "engine/scene/game_object.h"

namespace engine {
class GameObject;
class Material;
class Template;
class Transform;
}  // namespace engine

namespace dm::drops {

/// The simple drop toolkit's spawner: makes a new drop object from a template at fixed intervals (no
/// pooling), optionally shaking and pushing, until a run's count is reached.
class WaterSpawner final : public engine::Behaviour {
 public:
  const engine::Template* waterDropTemplate = nullptr;  ///< drop with a renderer, a body and a DropDestroyer
  engine::Ref<engine::Transform> renderQuad;            ///< quad showing the drops; gets "_Opacity"
  std::shared_ptr<engine::Material> dropMaterial;       ///< material given to each drop
  float opacity = 1.0f;                                 ///< written to "_Opacity"
  std::int32_t dropsCount = 1000;                       ///< drops per run
  float dropDrag = 0.0f;                                ///< linear and angular drag of each drop
  float dropGravityScale = 1.0f;                        ///< gravity scale of each drop
  float dropFriction = 0.0f;                            ///< friction of the drops' physics material
  float dropBounciness = 0.2f;                          ///< bounciness of the drops' physics material
  float minDropSize = 1.5f;                             ///< smallest uniform drop scale
  float maxDropSize = 2.5f;                             ///< largest uniform drop scale
  float destroyAfterSeconds = -1.0f;                    ///< drop lifetime; -1 is unlimited
  bool destroyOutsideBound = false;                     ///< destroy drops that leave the bounds
  float BoundMinX = 0.0f;                               ///< bounds of destroyOutsideBound
  float BoundMaxX = 0.0f;                               ///< bounds of destroyOutsideBound
  float BoundMinY = 0.0f;                               ///< bounds of destroyOutsideBound
  float BoundMaxY = 0.0f;                               ///< bounds of destroyOutsideBound
  float timeBetweenSpawning = 15.0f;                    ///< milliseconds between drops
  float randomSpawnRange = 0.1f;                        ///< random start offset range on x and y
  bool shakingX = false;                                ///< move back and forth on x
  bool shakingY = false;                                ///< move back and forth on y
  float shakingRange = 4.0f;                            ///< amplitude of the movement
  float shakingSpeed = 5.0f;                            ///< speed of the movement
  bool useForce = false;                                ///< push each new drop
  float forcePower = 6.0f;                              ///< strength of the push
  float forceDirectionX = 0.0f;                         ///< direction of the push
  float forceDirectionY = 0.0f;                         ///< direction of the push

  /// Creates the "Drops" parent if missing and starts a run.
  void StartSpawning();
  /// Ends the run and re-initialises; the drops stay.
  void StopSpawning();
  /// Ends the run, re-initialises and destroys the drops with their parent.
  void Reset();

  /// Whether a run is in progress.
  [[nodiscard]] bool IsSpawning() const noexcept { return isSpawning; }
  /// Drops spawned in this run.
  [[nodiscard]] std::int32_t SpawnedDrops() const noexcept { return spawnedDrops; }
  /// Parent of the drops, or null before the first start or after Reset.
  [[nodiscard]] engine::GameObject* DropsParent() const noexcept { return dropsParent.Get(); }

  /// Remembers the rest position, then initialises.
  void Start() override;
  /// Shakes and spawns while a run is in progress.
  void Update() override;

 private:
  /// What each drop of the run gets, fixed when the spawner initialises.
  struct DropSettings {
    float drag = 0.0f;
    float gravityScale = 1.0f;
    float friction = 0.0f;
    float bounciness = 0.2f;
    float destroyAfterSeconds = -1.0f;
    bool destroyOutsideBound = false;
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
  };

  void Initialise();
  void Shake();
  void SpawnDrop();
  void Configure(engine::GameObject& drop) const;

  engine::Ref<engine::GameObject> dropsParent;
  DropSettings settings;
  std::int32_t spawnedDrops = 0;
  float totalShakeTime = 0.0f;
  float x = 0.0f;
  float y = 0.0f;
  float tempX = 0.0f;
  float tempY = 0.0f;
  bool isSpawning = false;
  float timeTotal = 0.0f;
};

}  // namespace dm::drops
