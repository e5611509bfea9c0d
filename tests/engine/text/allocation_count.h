#pragma once

#include <cstddef>

namespace engine::test {

/// Counts heap allocations made on this thread while it is alive (operator new and malloc alike).
class ScopedAllocationCount {
 public:
  ScopedAllocationCount();
  ~ScopedAllocationCount();
  ScopedAllocationCount(const ScopedAllocationCount&) = delete;
  ScopedAllocationCount& operator=(const ScopedAllocationCount&) = delete;

  /// Allocations seen since construction.
  [[nodiscard]] std::size_t Count() const noexcept;
};

}  // namespace engine::test
