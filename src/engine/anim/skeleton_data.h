#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/tween/easing.h"

namespace engine {
class Sprite;
}

namespace engine::anim {

/// A bone's local transform: position in its parent's space, rotation in degrees, scale.
struct BoneTransform {
  glm::vec2 position{0.0f};
  float rotation = 0.0f;
  glm::vec2 scale{1.0f};
};

struct BoneData {
  std::string name;
  int parent = -1;  ///< index of an earlier bone; -1 for a root
  BoneTransform setup;
};

/// A picture a slot can show: the sprite path as written in the data and the sprite it resolved to
/// (null when drawing is off or the path is unknown).
struct AttachmentData {
  std::string path;
  std::shared_ptr<const Sprite> sprite;
};

/// A slot draws one attachment on a bone; slots draw in the order they are listed, back to front.
struct SlotData {
  std::string name;
  int bone = 0;
  int setupAttachment = -1;  ///< index into SkeletonData::attachments; -1 shows nothing
  glm::vec4 setupColor{1.0f};
};

/// One key of a timeline: a value at a time and the curve from here to the next key.
struct Key {
  float time = 0.0f;
  glm::vec4 value{0.0f};  ///< rotate: x degrees; translate, scale: x, y; colour: rgba; attachment: x index
  Ease ease = Ease::Linear;
  bool stepped = false;  ///< holds the value until the next key
};

enum class TimelineKind : unsigned char { Rotate, Translate, Scale, Color, Attachment };

/// Keys for one property of one bone (rotate, translate, scale) or slot (colour, attachment), in time
/// order. Rotate and translate add to the set-up pose, scale multiplies it, colour replaces it.
struct Timeline {
  TimelineKind kind = TimelineKind::Rotate;
  int target = 0;  ///< bone index, or slot index for colour and attachment
  std::vector<Key> keys;
};

struct AnimationData {
  std::string name;
  float duration = 0.0f;
  std::vector<Timeline> timelines;
};

/// A loaded skeleton, names resolved to indices; shared by every object that plays it.
struct SkeletonData {
  std::string name;
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<AttachmentData> attachments;
  std::vector<AnimationData> animations;

  /// Index of the animation `name`, -1 when there is none (for set-up, not per frame).
  [[nodiscard]] int FindAnimation(std::string_view animation) const noexcept;
  [[nodiscard]] int FindBone(std::string_view bone) const noexcept;  ///< see FindAnimation
  [[nodiscard]] int FindSlot(std::string_view slot) const noexcept;  ///< see FindAnimation
};

}  // namespace engine::anim
