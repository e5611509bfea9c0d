#pragma once

#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "fluid/fluid_names.h"

namespace engine {
class Material;
}

namespace dm::drops {

/// Mixes its drop's colour with a touching liquid drop: both take the mean of the two colours.
class DropColorMixer final : public engine::Component {
 public:
  /// Liquid drops live on this layer; contacts with anything else do not mix.
  static constexpr int kLiquidLayer = fluid::kLiquidLayer;

  bool mixColors = true;  ///< mix on contact at all

  /// The colour this drop had after its last mix (or at start).
  [[nodiscard]] glm::vec4 dropColor() const noexcept { return ownColor; }
  /// The drop's own material, made at start from the renderer's shared one; null without a renderer.
  [[nodiscard]] engine::Material* material() const noexcept;

  /// Gives the renderer its own copy of the material and reads "_Drop_Color" from it.
  void Start() override;
  /// Mixes with a drop on the liquid layer whose colour differs.
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 private:
  glm::vec4 ownColor{0.0f};
};

}  // namespace dm::drops
