#pragma once

#include <array>

#include "engine/scene/object.h"

namespace engine {
class GameObject;
class World;
namespace anim {
class SkeletonAnimation;
}
}  // namespace engine

namespace dm::app {

/// The animated shop door and the three customers standing in its doorway, as the cut-scenes use them.
struct CustomerRigs {
  /// "Door": the door leaf on its hinge, playing "Close_Idle".
  engine::Ref<engine::anim::SkeletonAnimation> door;
  /// "BananaCat", "GrimaceShake", "Amanda" (themes 1 to 3), inactive, playing "Idle"; each has the child
  /// transforms "PivotBubbleChat" (beside the head) and "PivotCup" (in front of the mouth and hand).
  std::array<engine::Ref<engine::GameObject>, 3> customers;
};

/// Covers the door painted on the shop wall with the view through the doorway, and stands the animated
/// door and the customers in it, behind the door frame. Skeletons come from the world's SkeletonLibrary;
/// without one (or with bad data) the objects are still made and stand empty, and one line says why.
CustomerRigs BuildCustomerRigs(engine::World& world);

}  // namespace dm::app
