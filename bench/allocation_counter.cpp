#include "allocation_counter.h"

#if defined(__SANITIZE_ADDRESS__)
#define DM_BENCH_COUNTS_ALLOCATIONS 0
#else
#define DM_BENCH_COUNTS_ALLOCATIONS 1
#endif

namespace {

thread_local bool countingAllocations = false;
thread_local std::size_t allocationsSeen = 0;

}  // namespace

#if DM_BENCH_COUNTS_ALLOCATIONS
// Counting at malloc sees operator new (which calls it), Box2D's own allocator and the GL driver alike;
// glibc's entry points do the work. Only this thread counts, and only while a measurement asks.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);

void* malloc(std::size_t size) noexcept {
  if (countingAllocations) ++allocationsSeen;
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  if (countingAllocations) ++allocationsSeen;
  return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) noexcept {
  if (countingAllocations) ++allocationsSeen;
  return __libc_realloc(block, size);
}
}
#endif

namespace bench_support {

bool CountsAllocations() noexcept {
  return DM_BENCH_COUNTS_ALLOCATIONS != 0;
}

void StartCountingAllocations() noexcept {
  allocationsSeen = 0;
  countingAllocations = true;
}

std::size_t StopCountingAllocations() noexcept {
  countingAllocations = false;
  return allocationsSeen;
}

}  // namespace bench_support
