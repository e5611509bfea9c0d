#include "engine/anim/animation_tracks.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine::anim {

void AnimationTracks::Define(std::string name, float duration) {
  const float length = std::max(duration, 0.0f);
  for (auto& [known, seconds] : durations) {
    if (known == name) {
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

void AnimationTracks::Start(Track& slot, Playing next) {
  slot.previous = std::move(slot.current);
  slot.current = std::move(next);
}

TrackEntry* AnimationTracks::Set(int track, std::string_view name, bool loop) {
  const float* duration = DurationOf(name);
  if (!duration) {
    log::Warn("anim", "no animation named \"{}\"", name);
    return nullptr;
  }
  Track& slot = TrackAt(track);
  slot.queued.reset();
  Start(slot, Playing{std::string(name), *duration, 0.0f, TrackEntry{.loop = loop}});
  return &slot.current->entry;
}

TrackEntry* AnimationTracks::Add(int track, std::string_view name, bool loop, float delay) {
  const float* duration = DurationOf(name);
  if (!duration) {
    log::Warn("anim", "no animation named \"{}\"", name);
    return nullptr;
  }
  Track& slot = TrackAt(track);
  Playing next{std::string(name), *duration, 0.0f, TrackEntry{.loop = loop}};
  if (!slot.current) {
    // Nothing to follow: the delay runs from now.
    slot.queued = Queued{std::move(next), std::max(delay, 0.0f)};
    slot.current = Playing{};
    return &slot.queued->playing.entry;
  }
  const Playing& now = *slot.current;
  float ends = now.duration;
  if (now.entry.loop && now.duration > 0.0f)
    ends = (std::floor(now.time / now.duration) + 1.0f) * now.duration;
  slot.queued = Queued{std::move(next), ends + std::max(delay, 0.0f)};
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

float AnimationTracks::CurrentTime(int track) const {
  const Track* slot = Find(track);
  if (!slot || !slot->current) return 0.0f;
  const Playing& now = *slot->current;
  if (now.duration <= 0.0f) return 0.0f;
  return now.entry.loop ? std::fmod(now.time, now.duration) : std::min(now.time, now.duration);
}

float AnimationTracks::SinceStart(int track) const {
  const Track* slot = Find(track);
  return slot && slot->current ? slot->current->time : 0.0f;
}

std::string_view AnimationTracks::Previous(int track) const {
  const Track* slot = Find(track);
  return slot && slot->previous ? std::string_view(slot->previous->name) : std::string_view();
}

}  // namespace engine::anim
