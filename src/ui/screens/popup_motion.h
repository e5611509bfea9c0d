#pragma once

#include <functional>

#include "engine/scene/object.h"

namespace engine {
class Transform;
class Tween;
class World;
namespace ui {
class Image;
}
}  // namespace engine

/// The one motion every popup opens and closes with.
namespace dm::popup_motion {

inline constexpr float kBackdropAlpha = 0.85f;
inline constexpr double kBackdropInSeconds = 0.25;
inline constexpr double kBodyInSeconds = 0.5;
inline constexpr double kBackdropOutSeconds = 0.1;
inline constexpr double kBodyOutSeconds = 0.25;

/// How long the opening takes; a popup with a quicker opening passes its own.
struct OpenTiming {
  double backdropSeconds = kBackdropInSeconds;
  double bodySeconds = kBodyInSeconds;
};

/// Whether the player asked for reduced motion: popups and coins then appear in place, on the same
/// timings. False in a world without a store.
[[nodiscard]] bool ReducedMotion(engine::World& world);

/// Backdrop fades from clear to 0.85 while the body grows from 0 to 1 (out-back); with reduced motion
/// the body stands at full size at once. Returns the body's tween, which completes when the opening
/// ends either way. `backdrop` may be null.
engine::Tween& Open(engine::ui::Image* backdrop, engine::Transform& body, OpenTiming timing = {});
/// Backdrop fades out over 0.1 s, the body shrinks to 0 over 0.25 s (in-back; with reduced motion it is
/// gone at once); `onClosed` then runs while `owner` lives.
void Close(const engine::Object& owner, engine::ui::Image* backdrop, engine::Transform& body,
           std::function<void()> onClosed);

}  // namespace dm::popup_motion
