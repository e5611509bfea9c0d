#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include <glm/glm.hpp>

namespace engine {

/// What a markup tag inside label text asks for.
enum class TextTagKind : std::uint8_t {
  PushColor,  ///< "<color=#rrggbb>" or "<color=#rrggbbaa>": later glyphs take this colour
  PopColor,   ///< "</color>": back to the colour before the matching push
  Unknown,    ///< any other tag: hidden, changes nothing
};

/// One tag read from label text.
struct TextTag {
  TextTagKind kind = TextTagKind::Unknown;
  std::optional<glm::vec4> color;  ///< PushColor only; empty when the value is not a hex colour
  std::size_t length = 0;          ///< bytes from '<' to '>' inclusive
};

/// Reads the tag that starts at `offset` (a '<'). Nullopt when the text there is no tag ("a < b", "<3",
/// an unclosed "<b") and must print as it stands.
[[nodiscard]] std::optional<TextTag> ReadTextTag(std::string_view text, std::size_t offset) noexcept;

}  // namespace engine
