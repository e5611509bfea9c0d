#pragma once

#include <cstddef>

namespace testing_support {

/// Counts heap allocations made on this thread while alive, through the address sanitizer's allocator
/// hooks; in a build without the sanitizer nothing is counted and Available() is false.
class AllocationCounter {
 public:
  AllocationCounter() noexcept;
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  [[nodiscard]] static bool Available() noexcept;
  /// Allocations seen since this counter began.
  [[nodiscard]] std::size_t Count() const noexcept;
};

}  // namespace testing_support
