/*
 * Turns the timing kept by the tracks into moving child objects. SetSkeleton builds the bones and
 * slots once; after that a frame runs in two halves, with Update moving the clocks and LateUpdate
 * working out the pose of track 0 in shownPose and copying it to the objects. Advance does both
 * halves in one call. Other tracks keep time but do not affect the pose.
 */
#include "engine/anim/skeleton_animation.h"

#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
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

void SkeletonAnimation::SetSkeleton(std::shared_ptr<const SkeletonData> data) {
  if (skeletonData || !data) return;
  skeletonData = std::move(data);
  const SkeletonData& skeleton = *skeletonData;
  // Defined in list order so that the index a track reports is also the index into
  // skeleton.animations, which ComputePose relies on. A different name defined earlier on the
  // tracks would shift them.
  for (const AnimationData& animation : skeleton.animations)
    tracks.Define(animation.name, animation.duration);
  shownPose.Reset(skeleton);
  fromPose.Reset(skeleton);
  for (const BoneData& bone : skeleton.bones) {
    // A parent is listed before its children, so its object already exists here.
    Transform& parent = bone.parent < 0 ? transform() : *boneObjects[static_cast<std::size_t>(bone.parent)];
    boneObjects.emplace_back(world().CreateObject(bone.name, &parent).transform());
  }
  for (std::size_t index = 0; index < skeleton.slots.size(); ++index) {
    const SlotData& slot = skeleton.slots[index];
    GameObject& object =
        world().CreateObject(slot.name, boneObjects[static_cast<std::size_t>(slot.bone)].Get());
    // The first slot sits at -0.001, the second at -0.002 and so on. SetSortingOrder gives all
    // slots the same order, so depth is what keeps later ones in front.
    object.transform().SetLocalPosition({0.0f, 0.0f, -kSlotDepthStep * static_cast<float>(index + 1)});
    slotRenderers.emplace_back(object.AddComponent<SpriteRenderer>());
  }
  shownAttachments.assign(skeleton.slots.size(), -2);  // nothing shown yet: the first pose sets every sprite
  ShowPose();
}

Transform* SkeletonAnimation::FindBone(std::string_view name) const {
  if (!skeletonData) return nullptr;
  const int bone = skeletonData->FindBone(name);
  return bone < 0 ? nullptr : boneObjects[static_cast<std::size_t>(bone)].Get();
}

void SkeletonAnimation::SetSortingOrder(int order) {
  // Reaches only the renderers SetSkeleton has built, so a call before it has no effect.
  for (const Ref<SpriteRenderer>& renderer : slotRenderers) {
    if (SpriteRenderer* shown = renderer.Get()) shown->SetSortingOrder(order);
  }
}

void SkeletonAnimation::Advance(float seconds) {
  tracks.Advance(seconds);
  if (!skeletonData) return;
  ComputePose();
  ShowPose();
}

void SkeletonAnimation::Update() {
  tracks.Advance(world().time().deltaTime);
}

void SkeletonAnimation::LateUpdate() {
  if (!skeletonData) return;
  ComputePose();
  ShowPose();
}

// Track 0 poses the skeleton: the current animation, faded in over the previous one while the mix lasts.
void SkeletonAnimation::ComputePose() noexcept {
  const SkeletonData& skeleton = *skeletonData;
  const int current = tracks.CurrentIndex(0);
  // Either nothing was started on track 0 or its first animation is still waiting out its delay.
  if (current < 0) {
    shownPose.SetToSetup(skeleton);
    return;
  }
  SampleAnimation(skeleton, skeleton.animations[static_cast<std::size_t>(current)], tracks.CurrentTime(0),
                  shownPose);
  const float alpha = tracks.MixAlpha(0);
  if (alpha >= 1.0f) return;
  const int previous = tracks.PreviousIndex(0);
  if (previous >= 0) {
    SampleAnimation(skeleton, skeleton.animations[static_cast<std::size_t>(previous)], tracks.PreviousTime(0),
                    fromPose);
  } else {
    // A mix without a previous animation comes from that waiting entry, so the delayed animation
    // fades in from the set-up pose.
    fromPose.SetToSetup(skeleton);
  }
  const TrackEntry* entry = tracks.CurrentEntry(0);
  // shownPose is both the target of the fade and the result, so BlendPoses must cope with writing
  // over its own input.
  BlendPoses(fromPose, shownPose, alpha, entry ? entry->attachmentThreshold : 0.0f, shownPose);
}

void SkeletonAnimation::ShowPose() {
  for (std::size_t bone = 0; bone < boneObjects.size(); ++bone) {
    Transform* object = boneObjects[bone].Get();
    // The object may be gone while the skeleton lives on; the indices still have to line up, so it
    // is skipped and not removed.
    if (!object) continue;
    const BoneTransform& local = shownPose.bones[bone];
    object->SetLocalPosition({local.position, 0.0f});
    object->SetLocalEulerAngles({0.0f, 0.0f, local.rotation});
    object->SetLocalScale({local.scale, 1.0f});
  }
  const SkeletonData& skeleton = *skeletonData;
  for (std::size_t slot = 0; slot < slotRenderers.size(); ++slot) {
    SpriteRenderer* renderer = slotRenderers[slot].Get();
    if (!renderer) continue;
    renderer->SetColor(shownPose.colors[slot]);
    const int attachment = shownPose.attachments[slot];
    if (attachment == shownAttachments[slot]) continue;
    shownAttachments[slot] = attachment;
    renderer->SetSprite(attachment < 0 ? nullptr
                                       : skeleton.attachments[static_cast<std::size_t>(attachment)].sprite);
  }
}

}  // namespace engine::anim
