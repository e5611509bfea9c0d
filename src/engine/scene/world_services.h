#pragma once

#include <cassert>
#include <memory>
#include <vector>

namespace engine {

/// The services one World runs with (audio, rendering, physics, input, outside services), found by
/// their type. Owned services are destroyed in reverse registration order by TearDown; attached ones
/// belong to their caller and are only forgotten. One service per type.
class WorldServices {
 public:
  WorldServices() = default;
  ~WorldServices() { TearDown(); }
  WorldServices(const WorldServices&) = delete;
  WorldServices& operator=(const WorldServices&) = delete;

  /// Takes ownership of `service` under T. A service that attached itself under T becomes owned.
  template <class T>
  T& Add(std::unique_ptr<T> service) {
    assert(service && "WorldServices::Add needs a service");
    T& added = *service;
    if (Entry* existing = EntryOf(Key<T>())) {
      assert(existing->service == &added && "one service per type; Remove the old one first");
      existing->owner = std::make_unique<Owned<T>>(std::move(service));
      return added;
    }
    entries.push_back(Entry{Key<T>(), &added, std::make_unique<Owned<T>>(std::move(service))});
    return added;
  }
  /// Registers `service` under T without owning it; the caller keeps it alive until Detach.
  template <class T>
  void Attach(T& service) {
    assert(!EntryOf(Key<T>()) && "one service per type; Detach the old one first");
    entries.push_back(Entry{Key<T>(), &service, nullptr});
  }
  /// Forgets an attached `service` if it is the one registered under T. An owned service is only
  /// destroyed by Remove or TearDown, which forget it first, so its own destructor may call this.
  template <class T>
  void Detach(const T& service) noexcept {
    const Entry* entry = EntryOf(Key<T>());
    if (!entry || entry->service != &service) return;
    assert(!entry->owner && "an owned service goes through Remove, not Detach");
    std::erase_if(entries, [&service](const Entry& e) { return e.service == &service; });
  }
  /// Destroys (owned) or forgets (attached) the service under T; nothing when there is none.
  template <class T>
  void Remove() {
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      if (it->key != Key<T>()) continue;
      const Entry removed = std::move(*it);  // destroyed after the entry is gone, so it may Detach
      entries.erase(it);
      return;
    }
  }
  /// The service registered under T, or null. A scan of a handful of entries: cheap, no allocation.
  template <class T>
  [[nodiscard]] T* Find() const noexcept {
    for (const Entry& entry : entries) {
      if (entry.key == Key<T>()) return static_cast<T*>(entry.service);
    }
    return nullptr;
  }
  /// Destroys every owned service, the last registered first; a service may still Find the ones
  /// registered before it while it goes.
  void TearDown() noexcept {
    while (!entries.empty()) {
      const Entry last = std::move(entries.back());
      entries.pop_back();
    }
  }

 private:
  using TypeKey = const void*;
  template <class T>
  static inline const char keyOf = 0;
  template <class T>
  [[nodiscard]] static TypeKey Key() noexcept {
    return &keyOf<T>;
  }

  struct Holder {
    virtual ~Holder() = default;
  };
  template <class T>
  struct Owned final : Holder {
    explicit Owned(std::unique_ptr<T> owned) : service(std::move(owned)) {}
    std::unique_ptr<T> service;
  };
  struct Entry {
    TypeKey key = nullptr;
    void* service = nullptr;
    std::unique_ptr<Holder> owner;  ///< null for an attached service
  };

  [[nodiscard]] Entry* EntryOf(TypeKey key) noexcept {
    for (Entry& entry : entries) {
      if (entry.key == key) return &entry;
    }
    return nullptr;
  }

  std::vector<Entry> entries;
};

}  // namespace engine
