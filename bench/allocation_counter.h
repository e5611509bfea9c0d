#pragma once

#include <cstddef>

namespace bench_support {

/// True when this build counts heap allocations (not under a sanitizer, which owns malloc).
[[nodiscard]] bool CountsAllocations() noexcept;

/// Starts counting this thread's malloc, calloc and realloc calls from zero.
void StartCountingAllocations() noexcept;

/// Stops counting; returns the calls seen since the start.
[[nodiscard]] std::size_t StopCountingAllocations() noexcept;

}  // namespace bench_support
