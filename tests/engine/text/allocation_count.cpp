#include "allocation_count.h"

#include <cassert>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define DM_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DM_TEST_ASAN 1
#endif
#endif

namespace {

thread_local bool countingOnThisThread = false;
thread_local std::size_t allocationsOnThisThread = 0;

void NoteAllocation() noexcept {
  if (countingOnThisThread) ++allocationsOnThisThread;
}

}  // namespace

#if defined(DM_TEST_ASAN)

// The sanitizer owns operator new in these builds; its allocation hook sees every allocation instead.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                            std::size_t),
                                                         void (*freeHook)(const volatile void*));

namespace {

void OnMalloc(const volatile void* /*block*/, std::size_t /*size*/) {
  NoteAllocation();
}
void OnFree(const volatile void* /*block*/) {}

void InstallHooksOnce() {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
  assert(installed && "allocation count: the sanitizer refused the hooks");
  (void)installed;
}

}  // namespace

#else

namespace {
void InstallHooksOnce() {}
}  // namespace

// Without a sanitizer, counting replaces the global allocation function; the library's deletes free it.
void* operator new(std::size_t size) {
  NoteAllocation();
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

#endif

namespace engine::test {

ScopedAllocationCount::ScopedAllocationCount() {
  InstallHooksOnce();
  assert(!countingOnThisThread && "ScopedAllocationCount: counts do not nest");
  allocationsOnThisThread = 0;
  countingOnThisThread = true;
}

ScopedAllocationCount::~ScopedAllocationCount() {
  countingOnThisThread = false;
}

std::size_t ScopedAllocationCount::Count() const noexcept {
  return allocationsOnThisThread;
}

}  // namespace engine::test
