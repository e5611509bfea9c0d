#pragma once

#include <string>

#include "engine/routine/routine.h"
#include "engine/scene/object.h"

namespace engine::ui {
class Text;
}

namespace dm {

/// `value` rounded to the nearest whole number, a half to the even neighbour.
[[nodiscard]] int RoundHalfEven(float value) noexcept;
/// "<value>%".
[[nodiscard]] std::string Percent(int value);

/// Counts `label` from `current` to `next` over `duration` in ten steps of (next - current) / 10
/// (truncated), showing exactly `next` from 0.9 x duration on. Start it on the screen that shows it.
engine::Routine TextRun(engine::Ref<engine::ui::Text> label, int current, int next, double duration);

}  // namespace dm
