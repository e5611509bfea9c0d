#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/scene/owned_callback.h"

namespace engine {

/// One value carried by an event or stored in an event's attached list.
using EventValue = std::variant<std::monostate, bool, int, float, std::string>;

/// What a handler receives. The data is transient: do not keep a reference past the call.
struct EventArgs {
  std::string_view name;                           ///< The emitted event name.
  const EventValue& data;                          ///< Monostate when emitted without a value.
  std::span<const EventValue> list;                ///< The list attached to this name; empty if none.
  [[nodiscard]] bool DataAsBool() const noexcept;  ///< True only for a boolean payload that is true.
};

/// Identifies one subscription; the default value is invalid and ids are never reused by a bus.
struct SubscriptionId {
  std::uint64_t value = 0;
  [[nodiscard]] constexpr bool IsValid() const noexcept { return value != 0; }  ///< False for the default.
  friend constexpr bool operator==(SubscriptionId, SubscriptionId) noexcept = default;
};

/// Publish-subscribe by name; handlers run at once inside Emit, in subscription order. Main thread only.
/// Every handler has an owner; once the owner is destroyed its handler is skipped and dropped.
class EventBus {
 public:
  using Handler = std::function<void(const EventArgs&)>;

  EventBus() = default;
  EventBus(const EventBus&) = delete;
  EventBus& operator=(const EventBus&) = delete;

  /// Adds a handler for name that lives as long as `owner`; one subscribed during an emit of that name
  /// first runs on the next emit.
  [[nodiscard]] SubscriptionId Subscribe(const Object& owner, std::string_view name, Handler handler);
  /// Removes one handler; unknown or already removed ids are ignored. Safe inside any handler.
  void Unsubscribe(SubscriptionId id) noexcept;
  /// Removes every handler of name; those not yet run in an emit under way do not run.
  void UnsubscribeAll(std::string_view name) noexcept;
  /// Runs the handlers of name with no data value; a name without handlers is fine.
  void Emit(std::string_view name);
  /// Runs the handlers of name with one data value.
  void Emit(std::string_view name, EventValue data);
  /// Attaches an ordered list to name, replacing the previous one; spans read earlier become invalid.
  void SetList(std::string_view name, std::vector<EventValue> values);
  /// The list attached to name, empty if none; valid until the next SetList of that name.
  [[nodiscard]] std::span<const EventValue> GetList(std::string_view name) const;
  /// Number of handlers of name not removed; one whose owner is gone counts until the next emit drops it.
  [[nodiscard]] std::size_t HandlerCount(std::string_view name) const;

 private:
  struct Entry {
    SubscriptionId id;
    OwnedCallback<const EventArgs&> handler;
    bool active = true;
  };
  struct Channel {
    // Entries are boxed so a handler stays put while a subscribe made inside it grows the vector.
    std::vector<std::unique_ptr<Entry>> entries;
    std::vector<EventValue> list;
    int emitDepth = 0;
    bool hasInactive = false;
  };
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept {
      return std::hash<std::string_view>{}(name);
    }
  };
  class EmitScope;

  void Dispatch(std::string_view name, const EventValue& data);
  Channel& ChannelFor(std::string_view name);
  static void ReleaseInactive(Channel& channel) noexcept;
  static void Compact(Channel& channel) noexcept;

  // Channels are never erased, so the pointers in channelOfId stay valid for the bus's life.
  std::unordered_map<std::string, Channel, NameHash, std::equal_to<>> channels;
  std::unordered_map<std::uint64_t, Channel*> channelOfId;
  std::uint64_t lastId = 0;
};

}  // namespace engine
