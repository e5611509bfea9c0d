#pragma once

#include <dlfcn.h>
#include <link.h>

namespace render_test {

/// Keeps every shared library loaded so far mapped until the process ends. Closing the last window unloads
/// the GL driver, and the sanitizer then reports the driver's own allocations as leaks it cannot name;
/// call this once a context exists.
inline void PinLoadedLibraries() noexcept {
  dl_iterate_phdr(
      [](dl_phdr_info* library, std::size_t /*size*/, void* /*unused*/) {
        if (library->dlpi_name != nullptr && library->dlpi_name[0] != '\0') {
          // RTLD_NOLOAD only takes another reference on what is already there; NODELETE makes it stick.
          dlopen(library->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        }
        return 0;
      },
      nullptr);
}

}  // namespace render_test
