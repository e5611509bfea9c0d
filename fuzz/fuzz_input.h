#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dm::fuzz {

/// The fuzzer's bytes as text.
inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

/// A property that must hold for every input; a failure is a finding like a crash.
inline void Require(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace dm::fuzz
