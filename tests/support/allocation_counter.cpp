#include "support/allocation_counter.h"

#include <cassert>

// The sanitizer runtime's hook entry point; weak, so a build without the runtime links and sees null.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                            std::size_t),
                                                         void (*freeHook)(const volatile void*))
    __attribute__((weak));

namespace testing_support {
namespace {

// The hooks are process-wide and cannot be removed, so they only count on a thread that asked to.
thread_local bool countingOnThisThread = false;
thread_local std::size_t allocationsOnThisThread = 0;

void OnAllocate(const volatile void* /*block*/, std::size_t /*bytes*/) {
  if (countingOnThisThread) ++allocationsOnThisThread;
}
void OnFree(const volatile void* /*block*/) {}

bool InstallOnce() noexcept {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks != nullptr &&
                                __sanitizer_install_malloc_and_free_hooks(&OnAllocate, &OnFree) != 0;
  return installed;
}

}  // namespace

AllocationCounter::AllocationCounter() noexcept {
  assert(!countingOnThisThread && "allocation counters do not nest");
  InstallOnce();
  allocationsOnThisThread = 0;
  countingOnThisThread = true;
}

AllocationCounter::~AllocationCounter() {
  countingOnThisThread = false;
}

bool AllocationCounter::Available() noexcept {
  return InstallOnce();
}

std::size_t AllocationCounter::Count() const noexcept {
  return allocationsOnThisThread;
}

}  // namespace testing_support
