#pragma once

#include "core/services/singleton.h"
#include "engine/scene/component.h"

namespace dm {

class IngameManager;

/// Below the cup: switches off liquid particles that fall onto it.
class DestroyParticle final : public engine::Component {
 public:
  void OnTriggerEnter2D(engine::Collider2D& other) override;
};

/// Beside and below the cup: switches off particles and takes back toppings that fall onto it.
class DeleteParticles final : public engine::Component {
 public:
  void OnTriggerEnter2D(engine::Collider2D& other) override;

 private:
  SingletonLink<IngameManager> ingame;  // reaches the machine; cached, never created here
};

}  // namespace dm
