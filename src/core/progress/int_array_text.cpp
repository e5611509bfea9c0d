/*
 * Stores a list of integers as Base64 text and reads it back, with a leading type byte that tells
 * an integer array from other kinds. The reader checks the text and its length before the type
 * byte, and hands back either all the elements or an error with an empty list.
 */
#include "core/progress/int_array_text.h"

#include <cstdint>
#include <optional>

#include "core/progress/base64.h"

namespace dm {
namespace {

// Type bytes of the stored array family; only the integer array is written or accepted.
constexpr std::uint8_t kInt32ArrayType = 1;
constexpr std::size_t kElementBytes = 4;

}  // namespace

std::string EncodeIntArray(std::span<const int> values) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(1 + values.size() * kElementBytes);
  bytes.push_back(kInt32ArrayType);
  for (const int value : values) {
    // Shifting unsigned bits fixes the byte order whatever the platform: 258 is stored as 2, 1, 0,
    // 0 and -1 as four bytes of 255.
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t shift = 0; shift < 32; shift += 8)
      bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
  }
  return EncodeBase64(bytes);
}

DecodedIntArray DecodeIntArray(std::string_view text) {
  const std::optional<std::vector<std::uint8_t>> bytes = DecodeBase64(text);
  // The empty test must come before the subtraction, which would wrap around on a size of 0.
  if (!bytes || bytes->empty() || (bytes->size() - 1) % kElementBytes != 0) {
    return {{}, IntArrayTextError::kCorrupt};
  }
  if ((*bytes)[0] != kInt32ArrayType) return {{}, IntArrayTextError::kNotInt32Array};

  DecodedIntArray result;
  result.values.reserve((bytes->size() - 1) / kElementBytes);
  for (std::size_t offset = 1; offset < bytes->size(); offset += kElementBytes) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < kElementBytes; ++i)
      bits |= static_cast<std::uint32_t>((*bytes)[offset + i]) << (8 * i);
    result.values.push_back(static_cast<int>(bits));
  }
  return result;
}

std::string IntArrayErrorMessage(std::string_view key, IntArrayTextError error) {
  switch (error) {
    case IntArrayTextError::kCorrupt:
      return "Corrupt preference file for " + std::string(key);
    case IntArrayTextError::kNotInt32Array:
      return std::string(key) + " is not a " + "Int32" + " array";
    case IntArrayTextError::kNone:
      break;
  }
  return {};
}

}  // namespace dm
