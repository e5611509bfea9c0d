#pragma once

#include <cstddef>

namespace fluid_test {

/// Counts heap allocations made on this thread while alive, through the address sanitizer's allocator
/// hooks; where the sanitizer is absent nothing is counted and Available() is false.
class HeapCount {
 public:
  HeapCount() noexcept;
  ~HeapCount();
  HeapCount(const HeapCount&) = delete;
  HeapCount& operator=(const HeapCount&) = delete;

  [[nodiscard]] static bool Available() noexcept;
  /// Allocations seen since this count began.
  [[nodiscard]] std::size_t Count() const noexcept;
};

}  // namespace fluid_test
