/*
 * Recognises one markup tag by moving a single cursor forward from a '<': optional slash, name,
 * optional '=' value, then '>'. Text that breaks this shape gives nullopt, and nothing is reported
 * about how far the scan got. The name is looked at only once the whole tag has been accepted, so
 * an unfamiliar name still yields a tag with its length, while a bad colour value yields a push
 * without a colour.
 */
#include "engine/text/text_tag.h"

#include <cassert>

namespace engine {
namespace {

// Longer runs are prose with a stray '<', not markup.
constexpr std::size_t kLongestTag = 64;

[[nodiscard]] constexpr bool IsLetter(char c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

[[nodiscard]] constexpr bool IsNameChar(char c) noexcept {
  return IsLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

[[nodiscard]] constexpr int HexValue(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#rrggbb" or "#rrggbbaa", case-insensitive.
[[nodiscard]] std::optional<glm::vec4> ParseHexColor(std::string_view value) noexcept {
  // Six digits and the '#' make 7 characters, eight make 9; other lengths fail before a character
  // is indexed.
  if (value.size() != 7 && value.size() != 9) return std::nullopt;
  if (value[0] != '#') return std::nullopt;
  glm::vec4 color{1.0f};
  // Runs three rounds for 7 characters and four for 9, so alpha stays 1 when it has no digits.
  // "#ff8000" becomes 255, 128 and 0, each over 255.
  for (std::size_t channel = 0; channel * 2 + 1 < value.size(); ++channel) {
    const int high = HexValue(value[1 + channel * 2]);
    const int low = HexValue(value[2 + channel * 2]);
    if (high < 0 || low < 0) return std::nullopt;
    color[static_cast<glm::length_t>(channel)] = static_cast<float>(high * 16 + low) / 255.0f;
  }
  return color;
}

}  // namespace

std::optional<TextTag> ReadTextTag(std::string_view text, std::size_t offset) noexcept {
  assert(offset < text.size() && text[offset] == '<' && "ReadTextTag: offset must point at '<'");
  std::size_t cursor = offset + 1;
  const bool closing = cursor < text.size() && text[cursor] == '/';
  if (closing) ++cursor;
  const std::size_t nameStart = cursor;
  if (cursor >= text.size() || !IsLetter(text[cursor])) return std::nullopt;
  while (cursor < text.size() && IsNameChar(text[cursor])) ++cursor;
  const std::string_view name = text.substr(nameStart, cursor - nameStart);

  std::string_view value;
  if (!closing && cursor < text.size() && text[cursor] == '=') {
    const std::size_t valueStart = ++cursor;
    // Stopping at '<' or a newline keeps an unclosed tag from swallowing a later tag or line; the
    // '>' check then rejects it.
    while (cursor < text.size() && text[cursor] != '>' && text[cursor] != '<' && text[cursor] != '\n')
      ++cursor;
    value = text.substr(valueStart, cursor - valueStart);
  }
  if (cursor >= text.size() || text[cursor] != '>') return std::nullopt;
  const std::size_t length = cursor + 1 - offset;
  if (length > kLongestTag) return std::nullopt;

  TextTag tag;
  tag.length = length;
  if (name == "color") {
    tag.kind = closing ? TextTagKind::PopColor : TextTagKind::PushColor;
    if (!closing) tag.color = ParseHexColor(value);
  }
  return tag;
}

}  // namespace engine
