#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dm {

/// Why a stored integer-array text could not be read.
enum class IntArrayTextError {
  kNone,           ///< read fine
  kCorrupt,        ///< not Base64, or a byte count that is not one type byte plus whole 4-byte elements
  kNotInt32Array,  ///< well formed, but its type byte names another kind of array
};

/// The elements read from an integer-array text; empty whenever `error` is set.
struct DecodedIntArray {
  std::vector<int> values;
  IntArrayTextError error = IntArrayTextError::kNone;
};

/// Base64 of the type byte 1 followed by each element as four little-endian bytes; {} gives "AQ==".
[[nodiscard]] std::string EncodeIntArray(std::span<const int> values);
/// Reads a text written by EncodeIntArray.
[[nodiscard]] DecodedIntArray DecodeIntArray(std::string_view text);
/// The log line for a failed read of the text stored under `key`; empty for kNone.
[[nodiscard]] std::string IntArrayErrorMessage(std::string_view key, IntArrayTextError error);

}  // namespace dm
