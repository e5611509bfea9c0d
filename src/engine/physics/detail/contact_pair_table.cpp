/*
 * Keeps contact pairs in one power-of-two array: a key hashes to a home slot, and a taken slot
 * sends it on to the next, wrapping at the end. Lookup, insertion and removal walk that same path
 * and stop at the first unused slot, so the table keeps half its slots free to let every walk end.
 * Growing places every pair anew, since homes depend on the array size.
 */
#include "engine/physics/detail/contact_pair_table.h"

#include <cassert>
#include <utility>

namespace engine::detail {
namespace {

std::uint64_t Mix(std::uint64_t value) noexcept {
  value ^= value >> 33;
  value *= 0xff51afd7ed558ccdULL;
  value ^= value >> 33;
  return value;
}

}  // namespace

// Needs at least one slot, or the mask wraps to all ones; callers check for an empty table or grow
// first.
std::size_t ContactPairTable::Home(const ContactPairKey& key) const noexcept {
  const std::uint64_t hash = Mix(key.first * 0x9e3779b97f4a7c15ULL ^ Mix(key.second));
  return static_cast<std::size_t>(hash) & (slots.size() - 1);
}

ContactPair* ContactPairTable::Find(const ContactPairKey& key) noexcept {
  if (slots.empty()) return nullptr;
  for (std::size_t at = Home(key);; at = (at + 1) & (slots.size() - 1)) {
    Slot& slot = slots[at];
    if (!slot.used) return nullptr;
    if (slot.pair.key == key) return &slot.pair;
  }
}

void ContactPairTable::Reserve(std::size_t pairs) {
  while (slots.size() < pairs * 2) Grow();
}

ContactPair& ContactPairTable::FindOrInsert(const ContactPairKey& key) {
  if (ContactPair* existing = Find(key)) return *existing;
  // Counts the new pair too: 256 slots still take the 128th, and the 129th doubles them. Growing
  // changes homes, so the probe starts after it.
  if ((count + 1) * 2 > slots.size()) Grow();
  std::size_t at = Home(key);
  while (slots[at].used) at = (at + 1) & (slots.size() - 1);
  slots[at].used = true;
  // Erase and Clear only unmark slots, so old contact data may still be here.
  slots[at].pair = ContactPair{};
  slots[at].pair.key = key;
  ++count;
  return slots[at].pair;
}

// Backward-shift deletion keeps every probe chain unbroken without tombstones.
void ContactPairTable::Erase(const ContactPairKey& key) noexcept {
  if (slots.empty()) return;
  const std::size_t mask = slots.size() - 1;
  std::size_t hole = Home(key);
  while (true) {
    if (!slots[hole].used) return;
    if (slots[hole].pair.key == key) break;
    hole = (hole + 1) & mask;
  }
  for (std::size_t at = (hole + 1) & mask; slots[at].used; at = (at + 1) & mask) {
    const std::size_t home = Home(slots[at].pair.key);
    // The entry may fill the hole only if the hole lies on its probe path from home to where it sits.
    const bool holeOnPath = ((at - home) & mask) >= ((at - hole) & mask);
    // With the hole at 5, an entry at 7 stays if its home is 6 (1 < 2) but moves if it is 4 (3 >=
    // 2).
    if (!holeOnPath) continue;
    slots[hole].pair = std::move(slots[at].pair);
    hole = at;
  }
  slots[hole].used = false;
  --count;
}

void ContactPairTable::Clear() noexcept {
  for (Slot& slot : slots) slot.used = false;
  count = 0;
}

void ContactPairTable::Grow() {
  const std::size_t capacity = slots.empty() ? 256 : slots.size() * 2;
  std::vector<Slot> old = std::exchange(slots, std::vector<Slot>(capacity));
  assert((slots.size() & (slots.size() - 1)) == 0 && "pair table capacity must be a power of two");
  count = 0;
  for (Slot& slot : old) {
    if (!slot.used) continue;
    // Old keys are all distinct, so the first unused slot will do without comparing keys.
    std::size_t at = Home(slot.pair.key);
    while (slots[at].used) at = (at + 1) & (slots.size() - 1);
    slots[at].used = true;
    slots[at].pair = std::move(slot.pair);
    ++count;
  }
}

}  // namespace engine::detail
