#pragma once

#include "engine/scene/component.h"

namespace dm {

/// Below the cup: switches off liquid particles that fall onto it.
class DestroyParticle final : public engine::Component {
 public:
  void OnTriggerEnter2D(engine::Collider2D& other) override;
};

/// Beside and below the cup: switches off particles and takes back toppings that fall onto it.
class DeleteParticles final : public engine::Component {
 public:
  void OnTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace dm
