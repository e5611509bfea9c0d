#include "heap_count.h"

#include <cassert>

// Weak, so a build without the sanitizer runtime links and sees null.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                            std::size_t),
                                                         void (*freeHook)(const volatile void*))
    __attribute__((weak));

namespace fluid_test {
namespace {

// The hooks are process-wide and stay installed, so they count only on a thread that asked.
thread_local bool counting = false;
thread_local std::size_t allocations = 0;

void OnAllocate(const volatile void* /*block*/, std::size_t /*bytes*/) {
  if (counting) ++allocations;
}
void OnFree(const volatile void* /*block*/) {}

bool InstallOnce() noexcept {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks != nullptr &&
                                __sanitizer_install_malloc_and_free_hooks(&OnAllocate, &OnFree) != 0;
  return installed;
}

}  // namespace

HeapCount::HeapCount() noexcept {
  assert(!counting && "heap counts do not nest");
  InstallOnce();
  allocations = 0;
  counting = true;
}

HeapCount::~HeapCount() {
  counting = false;
}

bool HeapCount::Available() noexcept {
  return InstallOnce();
}

std::size_t HeapCount::Count() const noexcept {
  return allocations;
}

}  // namespace fluid_test
