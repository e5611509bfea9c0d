#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "fluid/fluid_names.h"
#include "fluid/fluxon_events.h"

namespace engine {
class Transform;
}

namespace dm {

class ColliderFiller;

/// A trigger area that compares the tagged particles inside it with the number a filler placed, and
/// raises onTrue when it holds at least that many, onFalse otherwise.
class ColliderTrigger final : public engine::Component {
 public:
  engine::Ref<ColliderFiller> colliderFiller;                     ///< the filler whose inside count is wanted
  std::vector<std::string> tags{std::string(fluid::kLiquidTag)};  ///< tags of the colliders counted
  bool check = false;      ///< count entering and leaving colliders at all
  ListenerList<> onTrue;   ///< the area holds enough particles
  ListenerList<> onFalse;  ///< the area holds too few

  /// Raises onTrue if `filled`, else onFalse.
  void Apply(bool filled);
  /// True when a filler is set and the area holds at least its InsidePointsCount colliders.
  [[nodiscard]] bool CheckFilled() const noexcept;
  /// Colliders counted inside now.
  [[nodiscard]] std::size_t InAreaCount() const noexcept { return inArea.size(); }

  /// Raises onFalse.
  void Start() override;
  /// Counts a tagged collider coming in, once, and raises the outcome.
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  /// Stops counting a tagged collider that leaves, and raises the outcome.
  void OnTriggerExit2D(engine::Collider2D& other) override;

 private:
  [[nodiscard]] bool Counts(const engine::Collider2D& other) const;

  std::vector<engine::Ref<engine::Transform>> inArea;
};

}  // namespace dm
