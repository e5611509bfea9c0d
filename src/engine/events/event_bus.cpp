/*
 * Delivers named events to subscribed handlers at once, within the Emit call. Each name has a
 * channel holding its handlers and attached list, and channelOfId leads from a subscription id
 * back to that channel. Removal marks an entry inactive and drops its id; Compact destroys it when
 * no emit is walking the channel, which EmitScope tracks through emitDepth.
 */
#include "engine/events/event_bus.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace engine {

// A payload of another type counts as false, even the int 1.
bool EventArgs::DataAsBool() const noexcept {
  const bool* flag = std::get_if<bool>(&data);
  return flag != nullptr && *flag;
}

// Keeps a channel's entries in place while it is being walked; removals wait for the outermost emit.
class EventBus::EmitScope {
 public:
  explicit EmitScope(Channel& walked) noexcept : channel(walked) { ++channel.emitDepth; }
  EmitScope(const EmitScope&) = delete;
  EmitScope& operator=(const EmitScope&) = delete;
  ~EmitScope() {
    // Runs on an exception from a handler too. In nested emits of one name the depth goes 1, 2, 1,
    // 0, and entries are erased at 0 alone, since an outer loop still indexes the vector.
    if (--channel.emitDepth == 0 && channel.hasInactive) Compact(channel);
  }

 private:
  Channel& channel;
};

SubscriptionId EventBus::Subscribe(const Object& owner, std::string_view name, Handler handler) {
  assert(handler && "EventBus::Subscribe needs a callable handler");
  if (!handler) return SubscriptionId{};
  Channel& channel = ChannelFor(name);
  // Counts from 1, so 0 stays the invalid id.
  const SubscriptionId id{++lastId};
  channel.entries.push_back(
      std::make_unique<Entry>(Entry{id, OwnedCallback<const EventArgs&>(owner, std::move(handler)), true}));
  // The map keeps its elements in place when it rehashes, so this address holds as names are
  // added.
  channelOfId.emplace(id.value, &channel);
  return id;
}

void EventBus::Unsubscribe(SubscriptionId id) noexcept {
  const auto found = channelOfId.find(id.value);
  if (found == channelOfId.end()) return;
  Channel& channel = *found->second;
  // Forgotten at once, so a second Unsubscribe of the same id returns early even while the entry
  // awaits erasure.
  channelOfId.erase(found);
  const auto entry =
      std::find_if(channel.entries.begin(), channel.entries.end(),
                   [id](const std::unique_ptr<Entry>& candidate) { return candidate->id == id; });
  assert(entry != channel.entries.end() && "EventBus lost track of a subscription");
  if (entry == channel.entries.end()) return;
  (*entry)->active = false;
  ReleaseInactive(channel);
}

// The channel and its attached list stay; just the handlers go.
void EventBus::UnsubscribeAll(std::string_view name) noexcept {
  const auto found = channels.find(name);
  if (found == channels.end()) return;
  Channel& channel = found->second;
  for (const std::unique_ptr<Entry>& entry : channel.entries) {
    if (!entry->active) continue;
    channelOfId.erase(entry->id.value);
    entry->active = false;
  }
  ReleaseInactive(channel);
}

void EventBus::Emit(std::string_view name) {
  const EventValue none;
  Dispatch(name, none);
}

void EventBus::Emit(std::string_view name, EventValue data) {
  Dispatch(name, data);
}

void EventBus::SetList(std::string_view name, std::vector<EventValue> values) {
  ChannelFor(name).list = std::move(values);
}

std::span<const EventValue> EventBus::GetList(std::string_view name) const {
  const auto found = channels.find(name);
  if (found == channels.end()) return {};
  return found->second.list;
}

std::size_t EventBus::HandlerCount(std::string_view name) const {
  const auto found = channels.find(name);
  if (found == channels.end()) return 0;
  const auto& entries = found->second.entries;
  return static_cast<std::size_t>(std::count_if(
      entries.begin(), entries.end(), [](const std::unique_ptr<Entry>& entry) { return entry->active; }));
}

void EventBus::Dispatch(std::string_view name, const EventValue& data) {
  const auto found = channels.find(name);
  if (found == channels.end()) return;
  Channel& channel = found->second;
  const EmitScope scope(channel);
  // Handlers added during this emit sit past the count taken here, so they wait for the next one.
  const std::size_t handlerCount = channel.entries.size();
  // Indexes instead of using iterators, because a handler that subscribes may reallocate the
  // vector. With three entries and a fourth added by the first handler, the loop still ends after
  // index 2.
  for (std::size_t index = 0; index < handlerCount; ++index) {
    Entry& entry = *channel.entries[index];
    if (!entry.active) continue;
    // The list is read per handler: an earlier handler may have replaced it.
    if (!entry.handler(EventArgs{found->first, data, channel.list})) {
      // Its owner is gone: dropped once the walk is over.
      channelOfId.erase(entry.id.value);
      entry.active = false;
      // Tells the EmitScope of the outermost emit to compact.
      channel.hasInactive = true;
    }
  }
}

EventBus::Channel& EventBus::ChannelFor(std::string_view name) {
  // Looks up by view, so a std::string is built just for a new name.
  const auto found = channels.find(name);
  if (found != channels.end()) return found->second;
  return channels.emplace(std::string(name), Channel{}).first->second;
}

void EventBus::ReleaseInactive(Channel& channel) noexcept {
  // A handler may be removing itself, so its callable is only destroyed once no emit walks the channel.
  if (channel.emitDepth == 0) {
    Compact(channel);
  } else {
    channel.hasInactive = true;
  }
}

void EventBus::Compact(Channel& channel) noexcept {
  // Keeps the remaining entries in order, which is the order handlers run in.
  std::erase_if(channel.entries, [](const std::unique_ptr<Entry>& entry) { return !entry->active; });
  channel.hasInactive = false;
}

}  // namespace engine
