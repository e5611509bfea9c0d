#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/scene/game_object.h"
#include "support/world_fixture.h"

namespace physics_test {

using testing_support::Journal;

/// Writes every trigger and collision callback its object receives as "<object> <event> <other>".
class ContactJournal : public engine::Component {
 public:
  explicit ContactJournal(Journal& journalRef) : journal(journalRef) {}
  void OnTriggerEnter2D(engine::Collider2D& other) override { Write("enter", other); }
  void OnTriggerExit2D(engine::Collider2D& other) override { Write("exit", other); }
  void OnCollisionEnter2D(const engine::Collision2D& collision) override {
    Write("hit", *collision.collider);
    lastCollision = collision;
  }

  engine::Collision2D lastCollision;

 private:
  void Write(const char* event, const engine::Collider2D& other) {
    journal.push_back(gameObject().Name() + " " + event + " " + other.gameObject().Name());
  }
  Journal& journal;
};

/// A World with physics, stepped one fixed 0.02 s step per frame.
class PhysicsTest : public testing_support::WorldTest {
 protected:
  void TearDown() override {
    world.reset();
    physics.reset();
  }

  void Step(int count = 1) {
    for (int i = 0; i < count; ++i) world->Frame(world->time().fixedDeltaTime);
  }

  engine::GameObject& Object(const std::string& name, glm::vec2 at, engine::Transform* parent = nullptr) {
    engine::GameObject& object = world->CreateObject(name, parent);
    object.transform().SetLocalPosition({at, 0.0f});
    return object;
  }
  /// A static box, as a wall or floor.
  engine::BoxCollider2D& Wall(const std::string& name, glm::vec2 center, glm::vec2 size) {
    auto& box = Object(name, center).AddComponent<engine::BoxCollider2D>();
    box.SetSize(size);
    return box;
  }
  /// A dynamic ball; its body is returned, its collider is on the same object.
  engine::Rigidbody2D& Ball(const std::string& name, glm::vec2 at, float radius = 0.5f) {
    engine::GameObject& object = Object(name, at);
    object.AddComponent<engine::CircleCollider2D>().SetRadius(radius);
    return object.AddComponent<engine::Rigidbody2D>();
  }
  /// A static trigger box with a journal on it.
  engine::BoxCollider2D& TriggerZone(const std::string& name, glm::vec2 center, glm::vec2 size) {
    engine::BoxCollider2D& zone = Wall(name, center, size);
    zone.SetIsTrigger(true);
    zone.gameObject().AddComponent<ContactJournal>(journal);
    return zone;
  }

  std::unique_ptr<engine::PhysicsWorld2D> physics = std::make_unique<engine::PhysicsWorld2D>(*world);
  Journal journal;
};

}  // namespace physics_test
