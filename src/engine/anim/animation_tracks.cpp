/*
 * Keeps a clock per track and decides from it which animation plays, which one it fades from and
 * which one starts next. Set and Add turn a name into an entry through Named and place it on a
 * track; Advance then moves the clocks, ends fades and starts the queued entry. The getters only
 * read the state these three left behind. A track holds at most one current, one previous and one
 * queued entry.
 */
#include "engine/anim/animation_tracks.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine::anim {

void AnimationTracks::Define(std::string name, float duration) {
  const float length = std::max(duration, 0.0f);
  for (auto& [known, seconds] : durations) {
    if (known == name) {
      // Redefining a name changes its length in place, so its index stays the same; entries
      // already playing keep the length they copied.
      seconds = length;
      return;
    }
  }
  durations.emplace_back(std::move(name), length);
}

bool AnimationTracks::Has(std::string_view name) const {
  return DurationOf(name) != nullptr;
}

const float* AnimationTracks::DurationOf(std::string_view name) const {
  for (const auto& [known, seconds] : durations) {
    if (known == name) return &seconds;
  }
  return nullptr;
}

AnimationTracks::Track& AnimationTracks::TrackAt(int track) {
  const auto index = static_cast<std::size_t>(std::max(track, 0));
  if (index >= tracks.size()) tracks.resize(index + 1);
  return tracks[index];
}

const AnimationTracks::Track* AnimationTracks::Find(int track) const {
  if (track < 0 || static_cast<std::size_t>(track) >= tracks.size()) return nullptr;
  return &tracks[static_cast<std::size_t>(track)];
}

std::optional<AnimationTracks::Playing> AnimationTracks::Named(std::string_view name, bool loop) const {
  for (std::size_t index = 0; index < durations.size(); ++index) {
    if (durations[index].first == name)
      return Playing{std::string(name), static_cast<int>(index), durations[index].second, 0.0f,
                     TrackEntry{.loop = loop}};
  }
  if (std::find(reportedUnknown.begin(), reportedUnknown.end(), name) == reportedUnknown.end()) {
    reportedUnknown.emplace_back(name);
    log::Warn("anim", "no animation named \"{}\"", name);
  }
  return std::nullopt;
}

void AnimationTracks::Start(Track& slot, Playing next) {
  // The old current entry becomes the fade source and an earlier source is dropped, so a change in
  // mid-fade blends only the newest two. Without a current entry, previous ends up empty and the
  // new one shows at full weight at once.
  slot.previous = std::move(slot.current);
  slot.current = std::move(next);
}

TrackEntry* AnimationTracks::Set(int track, std::string_view name, bool loop) {
  std::optional<Playing> next = Named(name, loop);
  if (!next) return nullptr;
  Track& slot = TrackAt(track);
  // An immediate change also cancels the queued entry, whose start time was counted on the old
  // entry's clock.
  slot.queued.reset();
  Start(slot, std::move(*next));
  return &slot.current->entry;
}

TrackEntry* AnimationTracks::Add(int track, std::string_view name, bool loop, float delay) {
  std::optional<Playing> next = Named(name, loop);
  if (!next) return nullptr;
  Track& slot = TrackAt(track);
  if (!slot.current) {
    // Nothing to follow: the delay runs from now.
    slot.queued = Queued{std::move(*next), std::max(delay, 0.0f)};
    // A nameless entry with index -1 supplies the clock for the delay, since Advance skips a track
    // without a current entry. It later becomes the fade source of the queued one.
    slot.current = Playing{};
    return &slot.queued->playing.entry;
  }
  const Playing& now = *slot.current;
  float ends = now.duration;
  // A loop ends at the next multiple of its length: 2 s long and 5 s in gives (2 + 1) * 2 = 6, so
  // a delay of 0.5 starts the next entry at 6.5.
  if (now.entry.loop && now.duration > 0.0f)
    ends = (std::floor(now.time / now.duration) + 1.0f) * now.duration;
  slot.queued = Queued{std::move(*next), ends + std::max(delay, 0.0f)};
  return &slot.queued->playing.entry;
}

void AnimationTracks::Advance(float seconds) {
  for (Track& slot : tracks) {
    if (!slot.current) continue;
    slot.current->time += seconds;
    if (slot.previous) {
      slot.previous->time += seconds;
      if (slot.current->time >= slot.current->entry.mixDuration) slot.previous.reset();
    }
    if (slot.queued && slot.current->time >= slot.queued->startsAt) {
      Playing next = std::move(slot.queued->playing);
      // The overshoot is carried over: due at 6.5 with the clock at 6.52, the new entry begins
      // 0.02 s in, so frame length adds no drift.
      next.time = slot.current->time - slot.queued->startsAt;
      slot.queued.reset();
      Start(slot, std::move(next));
    }
  }
}

std::string_view AnimationTracks::Current(int track) const {
  const Track* slot = Find(track);
  return slot && slot->current ? std::string_view(slot->current->name) : std::string_view();
}

float AnimationTracks::LocalTime(const Playing& playing) {
  if (playing.duration <= 0.0f) return 0.0f;
  // At 5 s, a 2 s animation is 1 s in when it loops and holds its end at 2 s when it does not.
  return playing.entry.loop ? std::fmod(playing.time, playing.duration)
                            : std::min(playing.time, playing.duration);
}

float AnimationTracks::CurrentTime(int track) const {
  const Track* slot = Find(track);
  return slot && slot->current ? LocalTime(*slot->current) : 0.0f;
}

float AnimationTracks::SinceStart(int track) const {
  const Track* slot = Find(track);
  return slot && slot->current ? slot->current->time : 0.0f;
}

std::string_view AnimationTracks::Previous(int track) const {
  const Track* slot = Find(track);
  return slot && slot->previous ? std::string_view(slot->previous->name) : std::string_view();
}

int AnimationTracks::CurrentIndex(int track) const {
  const Track* slot = Find(track);
  return slot && slot->current ? slot->current->index : -1;
}

int AnimationTracks::PreviousIndex(int track) const {
  const Track* slot = Find(track);
  return slot && slot->previous ? slot->previous->index : -1;
}

float AnimationTracks::PreviousTime(int track) const {
  const Track* slot = Find(track);
  return slot && slot->previous ? LocalTime(*slot->previous) : 0.0f;
}

float AnimationTracks::MixAlpha(int track) const {
  const Track* slot = Find(track);
  if (!slot || !slot->current || !slot->previous) return 1.0f;
  const float mix = slot->current->entry.mixDuration;
  // With a mix of 0.2 s, 0.05 s after the start gives 0.25; a hard cut gives 1 without dividing by
  // zero.
  return mix > 0.0f ? std::min(slot->current->time / mix, 1.0f) : 1.0f;
}

const TrackEntry* AnimationTracks::CurrentEntry(int track) const {
  const Track* slot = Find(track);
  return slot && slot->current ? &slot->current->entry : nullptr;
}

}  // namespace engine::anim
