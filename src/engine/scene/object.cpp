/*
 * Gives an Object its id on construction and withdraws it on destruction, through one process-wide
 * table of reusable slots. Releasing a slot clears its pointer and moves its generation on, so
 * after {4, 1} is released the next object there gets {4, 2} and the old id finds nothing.
 */
#include "engine/scene/object.h"

#include <cassert>

namespace engine {

Object::Object(std::string name) : objectName(std::move(name)), id(detail::Objects().Register(this)) {}

Object::~Object() {
  detail::Objects().Release(id);
}

namespace detail {

ObjectId ObjectTable::Register(Object* object) {
  if (freeSlots.empty()) {
    slots.push_back(Slot{object, 1});
    return {static_cast<std::uint32_t>(slots.size() - 1), 1};
  }
  const std::uint32_t index = freeSlots.back();
  freeSlots.pop_back();
  slots[index].object = object;
  return {index, slots[index].generation};
}

void ObjectTable::Release(ObjectId id) noexcept {
  assert(id.index < slots.size() && slots[id.index].generation == id.generation && "double release");
  Slot& slot = slots[id.index];
  slot.object = nullptr;
  // Skip 0 on wrap-around so a default ObjectId can never match a slot.
  slot.generation = slot.generation == UINT32_MAX ? 1 : slot.generation + 1;
  freeSlots.push_back(id.index);
}

ObjectTable& Objects() noexcept {
  // Built on first use, so an Object constructed during static initialisation already finds a
  // working table.
  static ObjectTable table;
  return table;
}

}  // namespace detail
}  // namespace engine
