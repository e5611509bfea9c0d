#pragma once

#include <string_view>

namespace engine::anim {

/// One animation set or queued on a track. The player owns it; a pointer to it stays valid until the
/// entry is replaced or has finished.
struct TrackEntry {
  float mixDuration = 0.2f;          ///< seconds of cross-fade from the entry before it; 0 is a hard cut
  float attachmentThreshold = 0.0f;  ///< mix fraction from which this entry's attachments replace the old
  bool loop = false;
};

/// What the game asks of a skeletal animation: play a named animation on a track, queue one after it,
/// and tune how the change blends. Names that do not exist are logged once and leave the pose alone.
class AnimationPlayer {
 public:
  /// Plays `name` on `track` at once, replacing what plays there; null when there is no such animation.
  virtual TrackEntry* SetAnimation(int track, std::string_view name, bool loop) = 0;
  /// Queues `name` to start `delay` seconds after the entry before it ends (a looping entry: after its
  /// current loop); null when there is no such animation.
  virtual TrackEntry* AddAnimation(int track, std::string_view name, bool loop, float delay) = 0;
  /// The animation playing on `track`, empty when none.
  [[nodiscard]] virtual std::string_view CurrentAnimation(int track) const = 0;

 protected:
  ~AnimationPlayer() = default;
};

}  // namespace engine::anim
