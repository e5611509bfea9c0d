#pragma once

#include <memory>
#include <vector>

#include "engine/anim/animation_player.h"
#include "engine/anim/animation_tracks.h"
#include "engine/anim/skeleton_data.h"
#include "engine/anim/skeleton_pose.h"
#include "engine/routine/behaviour.h"
#include "engine/scene/object.h"

namespace engine {
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace engine::anim {

/// The skeletal animation player on a game object: plays named animations on tracks with the frame clock
/// and poses its skeleton from track 0. Each bone is a child object and each slot a sprite renderer on its
/// bone, drawn back to front in slot order by depth steps just in front of this object.
class SkeletonAnimation : public Behaviour, public AnimationPlayer {
 public:
  /// Depth between two slots' pictures; a skeleton of n slots spans n times this towards the camera.
  static constexpr float kSlotDepthStep = 0.001f;

  TrackEntry* SetAnimation(int track, std::string_view name, bool loop) override;
  TrackEntry* AddAnimation(int track, std::string_view name, bool loop, float delay) override;
  [[nodiscard]] std::string_view CurrentAnimation(int track) const override;

  [[nodiscard]] AnimationTracks& Tracks() noexcept { return tracks; }
  [[nodiscard]] const AnimationTracks& Tracks() const noexcept { return tracks; }

  /// Builds the bones and slots of `data` under this object in its set-up pose and defines its
  /// animations; a second call is ignored. Null leaves the player empty: it draws nothing and every
  /// animation name is unknown.
  void SetSkeleton(std::shared_ptr<const SkeletonData> data);
  [[nodiscard]] const SkeletonData* skeleton() const noexcept { return skeletonData.get(); }
  /// The pose last applied.
  [[nodiscard]] const SkeletonPose& pose() const noexcept { return shownPose; }
  /// The object of the bone `name`, for placing things on the skeleton at set-up; null when unknown.
  [[nodiscard]] Transform* FindBone(std::string_view name) const;
  /// Sorting order of every slot's renderer.
  void SetSortingOrder(int order);

  /// Moves the tracks on by `seconds` and poses the skeleton at once.
  void Advance(float seconds);
  /// Moves the tracks on with the frame time.
  void Update() override;
  /// Poses the skeleton after the frame's routines and tweens, so an animation set or a customer shown
  /// by a cut-scene this frame is drawn in its new pose at once.
  void LateUpdate() override;

 private:
  void ComputePose() noexcept;
  void ShowPose();

  AnimationTracks tracks;
  std::shared_ptr<const SkeletonData> skeletonData;
  SkeletonPose shownPose;
  SkeletonPose fromPose;  // the animation being faded out
  std::vector<Ref<Transform>> boneObjects;
  std::vector<Ref<SpriteRenderer>> slotRenderers;
  std::vector<int> shownAttachments;  // what each renderer holds, so a sprite is set only on a change
};

}  // namespace engine::anim
