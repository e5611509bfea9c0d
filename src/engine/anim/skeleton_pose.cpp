/*
 * Turns keyed animation curves into poses and mixes two poses into one. SampleAnimation puts the
 * pose back to its set-up values and then lays each timeline over them: bone curves offset or
 * multiply the set-up, slot curves replace it. BlendPoses works on poses that are already filled.
 * A pose must go through Reset for its skeleton first, since the later steps index its arrays
 * unchecked.
 */
#include "engine/anim/skeleton_pose.h"

#include <algorithm>

namespace engine::anim {
namespace {

// The keyed value at `time`: held before the first key and after the last, eased in between.
glm::vec4 ValueAt(const std::vector<Key>& keys, float time) noexcept {
  // Needs at least one key. With both ends handled here, the search below finds a later key that
  // also has one before it.
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float at, const Key& key) { return at < key.time; });
  const Key& from = *(next - 1);
  if (from.stepped) return from.value;
  const float span = next->time - from.time;
  // The earlier key's ease shapes the whole span: for keys at 0.2 and 0.6, time 0.3 gives 0.25
  // before easing. An ease that passes 1 overshoots the next value, because glm::mix does not
  // clamp.
  const float progress = span > 0.0f ? Evaluate(from.ease, (time - from.time) / span) : 1.0f;
  return glm::mix(from.value, next->value, progress);
}

// The last attachment keyed at or before `time`; `setup` before the first key.
int AttachmentAt(const std::vector<Key>& keys, float time, int setup) noexcept {
  int shown = setup;
  for (const Key& key : keys) {
    if (key.time > time) break;
    // The attachment index travels in the x of the key's value, so it is cast back and never
    // mixed.
    shown = static_cast<int>(key.value.x);
  }
  return shown;
}

}  // namespace

void SkeletonPose::Reset(const SkeletonData& skeleton) {
  bones.resize(skeleton.bones.size());
  colors.resize(skeleton.slots.size());
  attachments.resize(skeleton.slots.size());
  SetToSetup(skeleton);
}

void SkeletonPose::SetToSetup(const SkeletonData& skeleton) noexcept {
  for (std::size_t bone = 0; bone < bones.size(); ++bone) bones[bone] = skeleton.bones[bone].setup;
  for (std::size_t slot = 0; slot < colors.size(); ++slot) {
    colors[slot] = skeleton.slots[slot].setupColor;
    attachments[slot] = skeleton.slots[slot].setupAttachment;
  }
}

void SampleAnimation(const SkeletonData& skeleton, const AnimationData& animation, float time,
                     SkeletonPose& out) noexcept {
  // Starting from the set-up keeps the += and *= below from piling up when the same pose is
  // sampled again.
  out.SetToSetup(skeleton);
  for (const Timeline& timeline : animation.timelines) {
    const auto target = static_cast<std::size_t>(timeline.target);
    switch (timeline.kind) {
      case TimelineKind::Rotate:
        out.bones[target].rotation += ValueAt(timeline.keys, time).x;
        break;
      case TimelineKind::Translate:
        out.bones[target].position += glm::vec2(ValueAt(timeline.keys, time));
        break;
      case TimelineKind::Scale:
        out.bones[target].scale *= glm::vec2(ValueAt(timeline.keys, time));
        break;
      case TimelineKind::Color:
        out.colors[target] = ValueAt(timeline.keys, time);
        break;
      case TimelineKind::Attachment:
        out.attachments[target] = AttachmentAt(timeline.keys, time, out.attachments[target]);
        break;
    }
  }
}

void BlendPoses(const SkeletonPose& from, const SkeletonPose& to, float alpha, float attachmentThreshold,
                SkeletonPose& out) noexcept {
  const float a = std::clamp(alpha, 0.0f, 1.0f);
  for (std::size_t bone = 0; bone < out.bones.size(); ++bone) {
    const BoneTransform& old = from.bones[bone];
    const BoneTransform& next = to.bones[bone];
    // Both inputs are read before the write, which lets `out` be `to`. Rotation mixes as a plain
    // number: 350 to 10 passes 180 halfway.
    out.bones[bone] = {glm::mix(old.position, next.position, a),
                       old.rotation + (next.rotation - old.rotation) * a, glm::mix(old.scale, next.scale, a)};
  }
  const bool newAttachments = a >= attachmentThreshold;
  for (std::size_t slot = 0; slot < out.colors.size(); ++slot) {
    out.colors[slot] = glm::mix(from.colors[slot], to.colors[slot], a);
    out.attachments[slot] = newAttachments ? to.attachments[slot] : from.attachments[slot];
  }
}

}  // namespace engine::anim
