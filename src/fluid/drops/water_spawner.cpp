/*
 * Runs a timed loop that instantiates drops until dropsCount is reached. While a run is on, Update
 * moves the emitter, waits out the interval and calls SpawnDrop, which places and configures one
 * drop before activating it. Initialise is the common reset, used at start and whenever a run
 * ends. It also copies the drop settings, so later edits to those fields reach new drops only
 * after the next Initialise.
 */
#include "fluid/drops/water_spawner.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "fluid/drops/drop_destroyer.h"
#include "fluid/fluid_names.h"

namespace dm::drops {
namespace {
constexpr engine::ShaderProperty kOpacity = engine::Shader::PropertyId("_Opacity");
constexpr float kMillisecondsPerSecond = 1000.0f;
}  // namespace

void WaterSpawner::Start() {
  const glm::vec3 rest = transform().position();
  x = tempX = rest.x;
  y = tempY = rest.y;
  Initialise();
}

void WaterSpawner::Initialise() {
  totalShakeTime = 0.0f;
  spawnedDrops = 0;
  isSpawning = false;
  timeTotal = 0.0f;
  if (const engine::Transform* quad = renderQuad.Get()) {
    const engine::Renderer* renderer = quad->gameObject().GetComponent<engine::Renderer>();
    if (renderer && renderer->materialHandle()) renderer->materialHandle()->SetFloat(kOpacity, opacity);
  }
  settings = {
      dropDrag,  dropGravityScale, dropFriction, dropBounciness, destroyAfterSeconds, destroyOutsideBound,
      BoundMinX, BoundMaxX,        BoundMinY,    BoundMaxY};
}

void WaterSpawner::StartSpawning() {
  if (!dropsParent) dropsParent = world().CreateObject("Drops");
  isSpawning = true;
}

void WaterSpawner::StopSpawning() {
  isSpawning = false;
  Initialise();
}

void WaterSpawner::Reset() {
  isSpawning = false;
  Initialise();
  if (engine::GameObject* parent = dropsParent.Get()) world().Destroy(*parent);
  // Cleared so that the next StartSpawning creates a new parent instead of relying on the
  // destroyed one.
  dropsParent.Reset();
}

void WaterSpawner::Update() {
  if (!isSpawning) return;
  if (shakingX || shakingY) Shake();
  // The interval is in milliseconds, so 15 means 0.015 s. Time is added only in frames that do not
  // spawn: with frames of 0.01 s the timer reads 0, 0.01, then 0.02, and a drop appears in every
  // third frame.
  if (timeTotal < timeBetweenSpawning / kMillisecondsPerSecond) {
    timeTotal += world().time().deltaTime;
  } else {
    SpawnDrop();
    timeTotal = 0.0f;
  }
}

void WaterSpawner::Shake() {
  totalShakeTime += world().time().deltaTime * shakingSpeed;
  // The absolute value keeps the offset on one side of the rest point: with a range of 4 and a
  // sine of -0.5 the reach is 2. It is added to the stored rest position, not the current one, so
  // offsets do not pile up.
  const float reach = shakingRange * std::abs(std::sin(totalShakeTime));
  tempX = shakingX ? x + reach : x;
  tempY = shakingY ? y + reach : y;
  transform().SetPosition({tempX, tempY, transform().position().z});
}

void WaterSpawner::SpawnDrop() {
  // Tested before spawning, so the run ends one interval after its last drop, and the count then
  // returns to 0.
  if (spawnedDrops >= dropsCount) {
    isSpawning = false;
    Initialise();
    return;
  }
  if (!waterDropTemplate) {
    engine::log::Error(fluid::kLog, "WaterSpawner '{}' has no waterDropTemplate; set one before spawning",
                       gameObject().Name());
    StopSpawning();
    return;
  }
  if (!dropsParent) dropsParent = world().CreateObject("Drops");
  engine::Random& random = world().random();
  const glm::vec3 origin = transform().position();
  const float offsetX = random.Range(-randomSpawnRange, randomSpawnRange);
  const float offsetY = random.Range(-randomSpawnRange, randomSpawnRange);
  engine::GameObject& drop = world().resources().Instantiate(*waterDropTemplate, nullptr, false);
  drop.transform().SetPosition({origin.x + offsetX, origin.y + offsetY, 0.0f});
  drop.transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  drop.transform().SetParent(&dropsParent->transform(), true);
  drop.SetName("Drop " + std::to_string(spawnedDrops + 1));
  // One random value fills all three axes, which keeps the drop's proportions.
  drop.transform().SetLocalScale(glm::vec3(random.Range(minDropSize, maxDropSize)));
  if (engine::Renderer* renderer = drop.GetComponent<engine::Renderer>()) renderer->SetMaterial(dropMaterial);
  // Must come before activation, because DropDestroyer reads its lifetime only once, in its Start.
  Configure(drop);
  drop.SetActive(true);
  if (useForce) {
    if (engine::Rigidbody2D* body = drop.GetComponent<engine::Rigidbody2D>()) {
      // The direction is not normalised, so its length scales the push: power 6 with direction (0,
      // -2) gives an impulse of (0, -12).
      body->AddForce(forcePower * glm::vec2(forceDirectionX, forceDirectionY), engine::ForceMode2D::Impulse);
    }
  }
  ++spawnedDrops;
}

void WaterSpawner::Configure(engine::GameObject& drop) const {
  if (engine::Rigidbody2D* body = drop.GetComponent<engine::Rigidbody2D>()) {
    body->SetDrag(settings.drag);
    body->SetAngularDrag(settings.drag);
    body->SetGravityScale(settings.gravityScale);
    body->SetSharedMaterial(engine::PhysicsMaterial2D{settings.friction, settings.bounciness});
  }
  if (DropDestroyer* destroyer = drop.GetComponent<DropDestroyer>()) {
    destroyer->destroyAfterSeconds = settings.destroyAfterSeconds;
    destroyer->destroyOutsideBound = settings.destroyOutsideBound;
    destroyer->minX = settings.minX;
    destroyer->maxX = settings.maxX;
    destroyer->minY = settings.minY;
    destroyer->maxY = settings.maxY;
  }
}

}  // namespace dm::drops
