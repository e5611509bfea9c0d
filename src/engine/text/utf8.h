#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

/// What a malformed byte sequence decodes to.
inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

/// Decodes the code point starting at `offset` and moves `offset` past it. Malformed, overlong, surrogate
/// or truncated sequences give U+FFFD and skip one byte, so decoding always moves on. `offset` must be
/// before the end.
[[nodiscard]] char32_t DecodeUtf8(std::string_view text, std::size_t& offset) noexcept;

/// Writes `codepoint` as UTF-8 into `out` (room for 4 bytes) and returns the byte count; 0 for values
/// that are not scalar values.
[[nodiscard]] std::size_t EncodeUtf8(char32_t codepoint, char* out) noexcept;

}  // namespace engine
