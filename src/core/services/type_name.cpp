/*
 * Demangles the name of a type and cuts everything up to its last "::".
 */
#include "core/services/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace dm {

std::string ShortTypeName(const std::type_info& info) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, so free must release it.
  const std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(info.name(), nullptr, nullptr, &status), &std::free);
  std::string full = status == 0 && demangled ? demangled.get() : info.name();
  if (const auto colon = full.rfind("::"); colon != std::string::npos) full.erase(0, colon + 2);
  return full;
}

}  // namespace dm
