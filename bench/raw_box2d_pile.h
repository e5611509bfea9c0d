#pragma once

#include <box2d/box2d.h>

#include <vector>

#include "cup_layout.h"

namespace bench_support {

/// The cup's walls and one circle body per spot, straight in Box2D: the baseline the physics and
/// solver figures are compared with. Friction 0.4 and density 1, as our layer sets them.
inline std::vector<b2Body*> BuildRawBox2DPile(b2World& world, const CupLayout& cup, float radius,
                                              float angularDamping) {
  b2BodyDef groundDef;
  b2Body* ground = world.CreateBody(&groundDef);
  for (const CupLayout::Wall& wall : cup.Walls()) {
    b2PolygonShape box;
    box.SetAsBox(wall.size.x * 0.5f, wall.size.y * 0.5f, {wall.center.x, wall.center.y}, 0.0f);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.friction = 0.4f;
    ground->CreateFixture(&fixture);
  }
  b2CircleShape circle;
  circle.m_radius = radius;
  std::vector<b2Body*> bodies;
  for (const glm::vec2 at : cup.spots) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = {at.x, at.y};
    def.angularDamping = angularDamping;
    b2Body* body = world.CreateBody(&def);
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = 1.0f;
    fixture.friction = 0.4f;
    body->CreateFixture(&fixture);
    bodies.push_back(body);
  }
  return bodies;
}

}  // namespace bench_support
