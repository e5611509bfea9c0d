#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dm {

/// Standard Base64 (letters, digits, '+', '/') with '=' padding to a multiple of four characters.
[[nodiscard]] std::string EncodeBase64(std::span<const std::uint8_t> bytes);
/// Reads standard padded Base64; empty when the text has a foreign character, a bad length or misplaced '='.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text);

}  // namespace dm
