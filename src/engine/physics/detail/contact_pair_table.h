#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/object.h"

namespace engine {
class Collider2D;
}

namespace engine::detail {

/// Two colliders named by their ids, smaller id first, so (a, b) and (b, a) are one key.
struct ContactPairKey {
  std::uint64_t first = 0;
  std::uint64_t second = 0;
  friend bool operator==(const ContactPairKey&, const ContactPairKey&) = default;
};

/// Packs an id into the 64 bits a key compares; 0 never names a live object.
[[nodiscard]] constexpr std::uint64_t PackId(ObjectId id) noexcept {
  return (std::uint64_t{id.index} << 32) | id.generation;
}
/// The key of two colliders, in either order.
[[nodiscard]] constexpr ContactPairKey MakePairKey(ObjectId a, ObjectId b) noexcept {
  const std::uint64_t packedA = PackId(a);
  const std::uint64_t packedB = PackId(b);
  return packedA < packedB ? ContactPairKey{packedA, packedB} : ContactPairKey{packedB, packedA};
}

/// What is known about two colliders that touch or touched since the last delivery.
struct ContactPair {
  ContactPairKey key;
  Ref<Collider2D> first;   ///< collider of key.first
  Ref<Collider2D> second;  ///< collider of key.second
  int touching = 0;        ///< touching fixture contacts between the two (a polygon may have several)
  bool trigger = false;    ///< either collider was a trigger when the touch began
  bool reported = false;   ///< receivers were told of the touch and not yet of its end
  bool began = false;      ///< a touch began since the last delivery
  bool dirty = false;      ///< listed for the next delivery
  // First contact of the touch, seen from `first`: normal points from first to second.
  glm::vec2 point{0.0f};
  glm::vec2 normal{0.0f};
  glm::vec2 relativeVelocity{0.0f};  ///< second's velocity minus first's
  int pointCount = 0;
};

/// Open-addressing table of contact pairs. It grows when half full and otherwise never allocates;
/// pointers it returns stay valid until the next Insert or Erase.
class ContactPairTable {
 public:
  /// The pair under `key`, or null.
  [[nodiscard]] ContactPair* Find(const ContactPairKey& key) noexcept;
  /// The pair under `key`, made empty when it was absent.
  ContactPair& FindOrInsert(const ContactPairKey& key);
  /// Removes the pair under `key` if present.
  void Erase(const ContactPairKey& key) noexcept;
  void Clear() noexcept;
  /// Room for `pairs` entries without growing.
  void Reserve(std::size_t pairs);
  [[nodiscard]] std::size_t Size() const noexcept { return count; }

 private:
  struct Slot {
    ContactPair pair;
    bool used = false;
  };
  [[nodiscard]] std::size_t Home(const ContactPairKey& key) const noexcept;
  void Grow();

  std::vector<Slot> slots;
  std::size_t count = 0;
};

}  // namespace engine::detail
