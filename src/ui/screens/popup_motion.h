#pragma once

#include <functional>

#include "engine/scene/object.h"

namespace engine {
class Transform;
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

/// Backdrop fades from clear to 0.85 over 0.25 s while the body grows from 0 to 1 over 0.5 s (out-back).
/// `backdrop` may be null.
void Open(engine::ui::Image* backdrop, engine::Transform& body);
/// Backdrop fades out over 0.1 s, the body shrinks to 0 over 0.25 s (in-back); `onClosed` then runs
/// while `owner` lives.
void Close(const engine::Object& owner, engine::ui::Image* backdrop, engine::Transform& body,
           std::function<void()> onClosed);

}  // namespace dm::popup_motion
