#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

/// Index + generation naming one live engine object; generation 0 never names anything.
struct ObjectId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  friend bool operator==(ObjectId, ObjectId) = default;
};

class World;

/// Base of everything a Ref can point at: game objects and components.
class Object {
 public:
  explicit Object(std::string name = {});
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  [[nodiscard]] ObjectId Id() const noexcept { return id; }
  [[nodiscard]] const std::string& Name() const noexcept { return objectName; }
  void SetName(std::string newName) { objectName = std::move(newName); }

 private:
  std::string objectName;
  ObjectId id;
};

namespace detail {
/// Process-wide table behind Ref: the engine is one per process, worlds come and go inside it.
class ObjectTable {
 public:
  ObjectId Register(Object* object);
  void Release(ObjectId id) noexcept;
  [[nodiscard]] Object* Find(ObjectId id) const noexcept {
    if (id.index >= slots.size()) return nullptr;
    const Slot& slot = slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
  }

 private:
  struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
  };
  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeSlots;
};

ObjectTable& Objects() noexcept;
}  // namespace detail

/// Weak reference to an engine object: tests false once the object is destroyed, never dangles.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): reads like the null it stands for
  Ref(T* object) : id(object ? object->Id() : ObjectId{}) {}  // NOLINT(google-explicit-constructor)
  Ref(T& object) : id(object.Id()) {}                         // NOLINT(google-explicit-constructor)
  template <class U>
  requires std::is_base_of_v<T, U> Ref(const Ref<U>& other)
      : id(other.Id()) {}  // NOLINT(google-explicit-constructor)

  /// The object, or null once it has been destroyed.
  [[nodiscard]] T* Get() const noexcept { return static_cast<T*>(detail::Objects().Find(id)); }
  [[nodiscard]] T* operator->() const noexcept { return Get(); }
  [[nodiscard]] T& operator*() const noexcept { return *Get(); }
  explicit operator bool() const noexcept { return Get() != nullptr; }
  [[nodiscard]] ObjectId Id() const noexcept { return id; }
  void Reset() noexcept { id = {}; }

  friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.id == b.id; }

 private:
  ObjectId id;
};

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
  std::size_t operator()(const engine::Ref<T>& ref) const noexcept {
    return (std::size_t{ref.Id().generation} << 32) ^ ref.Id().index;
  }
};
