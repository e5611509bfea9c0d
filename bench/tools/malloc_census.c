// Counts heap allocations by the library that asked for them, for a whole run, and prints the table at
// exit. Run the same headless scene for two frame counts and divide the difference by the extra frames
// to get allocations per frame without start-up:
//   cc -O2 -shared -fPIC -o /tmp/malloc_census.so bench/tools/malloc_census.c -ldl
//   LD_PRELOAD=/tmp/malloc_census.so build/release/drinkmix --headless --frames 300 ...
// With MALLOC_CENSUS_TRACE=part-of-a-library-name, the allocations of that library are also counted by
// the first return address inside the executable that led to them (feed the addresses to addr2line -fCe):
// that names the call of ours that makes a driver allocate.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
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

enum { kSites = 8192, kFrames = 48 };
static void* siteAddresses[kSites];
static unsigned long siteCounts[kSites];
static const char* traced;
static int traceChecked;

// The first frame of the backtrace that lies in the executable (the object dladdr names first).
static void CountSite(void) {
  void* frames[kFrames];
  const int depth = backtrace(frames, kFrames);
  Dl_info self;
  Dl_info info;
  if (!dladdr((void*)&CountSite, &self)) return;
  for (int f = 2; f < depth; ++f) {
    if (!dladdr(frames[f], &info) || !info.dli_fname) continue;
    if (strstr(info.dli_fname, ".so")) continue;
    void* at = (void*)((char*)frames[f] - (char*)info.dli_fbase);
    for (int i = 0; i < kSites; ++i) {
      if (!siteAddresses[i]) siteAddresses[i] = at;
      if (siteAddresses[i] == at) {
        ++siteCounts[i];
        break;
      }
    }
    return;
  }
}

static void Count(void* caller) {
  if (inside) return;
  inside = 1;
  Dl_info info;
  const char* name = dladdr(caller, &info) && info.dli_fname ? info.dli_fname : "?";
  if (!traceChecked) {
    traced = getenv("MALLOC_CENSUS_TRACE");
    traceChecked = 1;
  }
  pthread_mutex_lock(&tableLock);
  if (traced && strstr(name, traced)) CountSite();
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
  for (int i = 0; i < kSites && siteAddresses[i]; ++i) {
    fprintf(stderr, "malloc_census_site %lu %p\n", siteCounts[i], siteAddresses[i]);
  }
}
