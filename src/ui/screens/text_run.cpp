/*
 * Rounds and formats percentages, and steps a label's number from one value to another inside a
 * routine.
 */
#include "ui/screens/text_run.h"

#include <cmath>

#include "engine/ui/text.h"

namespace dm {

int RoundHalfEven(float value) noexcept {
  // The default rounding mode rounds a half to even.
  return static_cast<int>(std::nearbyint(value));
}

std::string Percent(int value) {
  return std::to_string(value) + "%";
}

engine::Routine TextRun(engine::Ref<engine::ui::Text> label, int current, int next, double duration) {
  // From 0 to 75 the step is 7: the nine passes reach 63, and showing `next` itself then supplies
  // what truncation dropped.
  const int step = (next - current) / 10;
  const double pause = duration / 10.0;
  int shown = current;
  auto show = [&label](int value) {
    if (engine::ui::Text* text = label.Get()) text->SetText(Percent(value));
  };
  show(shown);
  for (int i = 0; i < 9; ++i) {
    shown += step;
    show(shown);
    co_await engine::Wait(pause);
  }
  show(next);
  co_await engine::Wait(pause);
}

}  // namespace dm
