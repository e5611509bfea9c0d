#pragma once

#include <string_view>

#include "engine/anim/skeleton_animation.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {
class Transform;
}

namespace dm {

/// A customer of one theme: where the speech bubble and the cup go, and its skeletal animation.
class Character final : public engine::Component {
 public:
  // Animations on track 0.
  static constexpr std::string_view kIdle = "Idle";
  static constexpr std::string_view kTalk = "Talk";
  static constexpr std::string_view kDrink = "Drink";
  static constexpr std::string_view kWin = "Win";
  static constexpr std::string_view kLose = "Lose";
  static constexpr std::string_view kTransition = "Transition";

  engine::Ref<engine::Transform> pivotBubbleChat;  ///< where the speech bubble is placed
  engine::Ref<engine::Transform> pivotCup;         ///< where the cup is handed over
  engine::Ref<engine::anim::SkeletonAnimation> animationPlayer;

  /// Plays `name` on track 0; null without a player or without that animation (the player logs it).
  engine::anim::TrackEntry* Play(std::string_view name, bool loop);
  /// Queues `name` after what plays on track 0; null as Play.
  engine::anim::TrackEntry* Queue(std::string_view name, bool loop);
};

}  // namespace dm
