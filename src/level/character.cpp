/*
 * Both calls work on track 0 of the skeleton player: Play sets the animation there, while Queue
 * adds one behind it with zero delay.
 */
#include "level/character.h"

namespace dm {

engine::anim::TrackEntry* Character::Play(std::string_view name, bool loop) {
  engine::anim::SkeletonAnimation* player = animationPlayer.Get();
  return player ? player->SetAnimation(0, name, loop) : nullptr;
}

engine::anim::TrackEntry* Character::Queue(std::string_view name, bool loop) {
  engine::anim::SkeletonAnimation* player = animationPlayer.Get();
  return player ? player->AddAnimation(0, name, loop, 0.0f) : nullptr;
}

}  // namespace dm
