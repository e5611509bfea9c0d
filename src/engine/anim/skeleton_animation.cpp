#include "engine/anim/skeleton_animation.h"

#include "engine/scene/world.h"

namespace engine::anim {

TrackEntry* SkeletonAnimation::SetAnimation(int track, std::string_view name, bool loop) {
  return tracks.Set(track, name, loop);
}

TrackEntry* SkeletonAnimation::AddAnimation(int track, std::string_view name, bool loop, float delay) {
  return tracks.Add(track, name, loop, delay);
}

std::string_view SkeletonAnimation::CurrentAnimation(int track) const {
  return tracks.Current(track);
}

void SkeletonAnimation::Update() {
  tracks.Advance(world().time().deltaTime);
}

}  // namespace engine::anim
