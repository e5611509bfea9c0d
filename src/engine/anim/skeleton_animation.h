#pragma once

#include "engine/anim/animation_player.h"
#include "engine/anim/animation_tracks.h"
#include "engine/routine/behaviour.h"

namespace engine::anim {

/// The skeletal animation player on a game object: plays named animations on tracks with the frame clock.
class SkeletonAnimation : public Behaviour, public AnimationPlayer {
 public:
  TrackEntry* SetAnimation(int track, std::string_view name, bool loop) override;
  TrackEntry* AddAnimation(int track, std::string_view name, bool loop, float delay) override;
  [[nodiscard]] std::string_view CurrentAnimation(int track) const override;

  [[nodiscard]] AnimationTracks& Tracks() noexcept { return tracks; }
  [[nodiscard]] const AnimationTracks& Tracks() const noexcept { return tracks; }

  void Update() override;

 private:
  AnimationTracks tracks;
};

}  // namespace engine::anim
