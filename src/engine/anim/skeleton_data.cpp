/*
 * Looks up a skeleton's parts by name with a linear search, giving the index that the rest of the
 * data uses as a reference, or -1.
 */
#include "engine/anim/skeleton_data.h"

namespace engine::anim {
namespace {

// Works on any indexable list whose items have a name; the first match wins.
template <class Items>
int IndexNamed(const Items& items, std::string_view name) noexcept {
  for (std::size_t index = 0; index < items.size(); ++index) {
    if (items[index].name == name) return static_cast<int>(index);
  }
  return -1;
}

}  // namespace

int SkeletonData::FindAnimation(std::string_view animation) const noexcept {
  return IndexNamed(animations, animation);
}

int SkeletonData::FindBone(std::string_view bone) const noexcept {
  return IndexNamed(bones, bone);
}

int SkeletonData::FindSlot(std::string_view slot) const noexcept {
  return IndexNamed(slots, slot);
}

}  // namespace engine::anim
