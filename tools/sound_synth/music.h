#pragma once

#include "dsp.h"

namespace dm::synth {

/// The shop's background tune: a cheerful twelve-bar loop whose end runs straight into its start.
[[nodiscard]] Track RenderMusic();

}  // namespace dm::synth
