// Counts heap allocations by the library that asked for them, for a whole run, and prints the table at
// exit. Run the same headless scene for two frame counts and divide the difference by the extra frames
// to get allocations per frame without start-up:
//   cc -O2 -shared -fPIC -o /tmp/malloc_census.so bench/tools/malloc_census.c -ldl
//   LD_PRELOAD=/tmp/malloc_census.so build/release/drinkmix --headless --frames 300 ...
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* block, size_t size);
extern void* __libc_memalign(size_t alignment, size_t size);

enum { kLibraries = 64 };
// Names copied, since a library the driver opened may be closed before the report.
static char libraryNames[kLibraries][160];
static unsigned long libraryCounts[kLibraries];
static pthread_mutex_t tableLock = PTHREAD_MUTEX_INITIALIZER;
static __thread int inside;

static void Count(void* caller) {
  if (inside) return;
  inside = 1;
  Dl_info info;
  const char* name = dladdr(caller, &info) && info.dli_fname ? info.dli_fname : "?";
  pthread_mutex_lock(&tableLock);
  for (int i = 0; i < kLibraries; ++i) {
    if (!libraryNames[i][0]) snprintf(libraryNames[i], sizeof libraryNames[i], "%s", name);
    if (strncmp(libraryNames[i], name, sizeof libraryNames[i] - 1) == 0) {
      ++libraryCounts[i];
      break;
    }
  }
  pthread_mutex_unlock(&tableLock);
  inside = 0;
}

void* malloc(size_t size) {
  Count(__builtin_return_address(0));
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  Count(__builtin_return_address(0));
  return __libc_calloc(count, size);
}
void* realloc(void* block, size_t size) {
  Count(__builtin_return_address(0));
  return __libc_realloc(block, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
  Count(__builtin_return_address(0));
  *out = __libc_memalign(alignment, size);
  return *out ? 0 : 12;
}

__attribute__((destructor)) static void Report(void) {
  inside = 1;
  for (int i = 0; i < kLibraries && libraryNames[i][0]; ++i) {
    fprintf(stderr, "malloc_census %lu %s\n", libraryCounts[i], libraryNames[i]);
  }
}
