#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/skeleton_data.h"

namespace engine::anim {

/// Every bone's local transform and every slot's colour and attachment at one moment.
struct SkeletonPose {
  std::vector<BoneTransform> bones;
  std::vector<glm::vec4> colors;
  std::vector<int> attachments;  ///< index into SkeletonData::attachments, -1 for none

  /// Sizes the pose for `skeleton` and puts it in the set-up pose; the only call that allocates.
  void Reset(const SkeletonData& skeleton);
  /// The set-up pose of a pose already sized for `skeleton`.
  void SetToSetup(const SkeletonData& skeleton) noexcept;
};

/// The set-up pose with `animation` applied at `time` seconds (clamped to its keys).
void SampleAnimation(const SkeletonData& skeleton, const AnimationData& animation, float time,
                     SkeletonPose& out) noexcept;

/// `out` = `from` faded into `to` by `alpha` (0..1); attachments come from `to` once alpha reaches
/// `attachmentThreshold`. All three are sized for the same skeleton; `out` may be `to`.
void BlendPoses(const SkeletonPose& from, const SkeletonPose& to, float alpha, float attachmentThreshold,
                SkeletonPose& out) noexcept;

}  // namespace engine::anim
