#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_player.h"

namespace engine::anim {

/// The timing half of a skeletal animation: which animation plays on each track, how far it is, and
/// what is queued after it. It knows animations only by name and length; posing is the skeleton's.
class AnimationTracks {
 public:
  /// The animation `name`, `duration` seconds long, may be played.
  void Define(std::string name, float duration);
  [[nodiscard]] bool Has(std::string_view name) const;

  TrackEntry* Set(int track, std::string_view name, bool loop);
  TrackEntry* Add(int track, std::string_view name, bool loop, float delay);
  /// Moves every track on by `seconds`, starting queued entries whose time has come.
  void Advance(float seconds);

  [[nodiscard]] std::string_view Current(int track) const;
  /// Seconds into the current animation of `track` (wrapped for a looping one); 0 when none plays.
  [[nodiscard]] float CurrentTime(int track) const;
  /// Seconds since the current entry of `track` started, for cross-fades.
  [[nodiscard]] float SinceStart(int track) const;
  /// The entry `track` is fading from, while its current entry's mix lasts; empty otherwise.
  [[nodiscard]] std::string_view Previous(int track) const;

  // For posing each frame without names: animations are known by the order they were defined in.
  /// Definition index of the current animation of `track`; -1 when none plays.
  [[nodiscard]] int CurrentIndex(int track) const;
  /// Definition index of the animation `track` fades from; -1 when no mix is under way.
  [[nodiscard]] int PreviousIndex(int track) const;
  /// Seconds into the animation `track` fades from (wrapped for a looping one).
  [[nodiscard]] float PreviousTime(int track) const;
  /// How far the current entry has faded in, 0..1; 1 when no mix is under way.
  [[nodiscard]] float MixAlpha(int track) const;
  /// The current entry's settings; null when none plays.
  [[nodiscard]] const TrackEntry* CurrentEntry(int track) const;

 private:
  struct Playing {
    std::string name;
    int index = -1;  // definition order
    float duration = 0.0f;
    float time = 0.0f;  // unwrapped seconds since it started
    TrackEntry entry;
  };
  struct Queued {
    Playing playing;
    float startsAt = 0.0f;  // on the current entry's unwrapped clock
  };
  struct Track {
    std::optional<Playing> current;
    std::optional<Playing> previous;
    std::optional<Queued> queued;
  };

  [[nodiscard]] const float* DurationOf(std::string_view name) const;
  /// A fresh entry for the defined animation `name`; empty when there is none.
  [[nodiscard]] std::optional<Playing> Named(std::string_view name, bool loop) const;
  [[nodiscard]] static float LocalTime(const Playing& playing);
  Track& TrackAt(int track);
  [[nodiscard]] const Track* Find(int track) const;
  static void Start(Track& slot, Playing next);

  std::vector<std::pair<std::string, float>> durations;
  mutable std::vector<std::string> reportedUnknown;  // names asked for that do not exist, logged once each
  std::vector<Track> tracks;
};

}  // namespace engine::anim
